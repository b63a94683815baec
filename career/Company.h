#pragma once

#include "career/Job.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <string_view>
#include <vector>

class City;
class MainGameplay;
class SceneObject;

// A company of a city: where its trailers wait and loads are delivered, and the jobs it offers.
class Company : public Component {
public:
    int id = 0;              // index in its city's companies
    int company_name_id = 0;
    Ref<MainGameplay> main;
    Ref<City> current_city;
    std::vector<Ref<Job>> easy_jobs;
    std::vector<Ref<Job>> medium_jobs;
    std::vector<Ref<Job>> hard_jobs;      // trailing slots stay empty when few places qualify
    std::vector<Ref<Job>> special_jobs;
    std::vector<Ref<Job>> timed_jobs;
    std::vector<Ref<Job>> exploding_jobs;
    int total_cargos = 19;   // regular jobs draw their cargo from 0 to 18
    int last_random = -1;
    std::vector<int> timed_cargo{15, 16, 17, 18, 20};
    std::vector<int> explosive_cargo{14, 19};
    Ref<SceneObject> trailer_spawn;
    Ref<SceneObject> unload_point;
    Ref<SceneObject> minimap_unload;

    // Fills all six job sets anew. The jobs offered before go, except the one the player drives.
    void GenerateAllJobs();
    // 0: the easy set; 1 or 2: the medium set; any other level: the hard set.
    void GenerateJobs(int player_level);
    void GenerateSpecialJobs();
    void GenerateTimedJobs();
    void GenerateExplodingJobs();

    // Half-open [min, max), never the draw just before (unless the range holds nothing else);
    // the draw is remembered.
    int UniqueRandomInt(int min, int max);
    // The first or the second value with equal chance; the last draw is left alone.
    int RandomInt(int first, int second) const;
    bool NotNearCity(int city_id) const;
    static std::string GetCargoName(int cargo);
    std::string GetCompanyName() const;

private:
    struct RewardRange {
        int min;
        int max;
    };
    // A unique draw over [first, second), or a coin between the two ids.
    struct CargoRule {
        bool coin;
        int first;
        int second;
    };

    void GenerateRingJobs(std::vector<Ref<Job>>& set, const std::vector<int>& ring, std::string_view level,
                          RewardRange reward);
    void GenerateHardJobs();
    void GenerateSlotJobs(std::vector<Ref<Job>>& set, std::string_view stem, const RewardRange (&rewards)[3],
                          CargoRule cargo, Job::JobType type);
    Job* MakeJob(std::string name, RewardRange reward, City& destination, CargoRule cargo, Job::JobType type);
    int DrawCargo(CargoRule cargo);

    City* CityAt(int index) const;
    City* RingDestination(const std::vector<int>& ring, size_t k) const;
    const std::vector<int>& FirstRing() const;
    const std::vector<int>& SecondRing() const;

    const Job* RunningJob() const;
    void ReplaceSet(std::vector<Ref<Job>>& set, size_t slots);
    void DiscardOfferedJobs();
};
