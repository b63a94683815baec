#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

class City;
class Job;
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
    std::vector<Ref<Job>> hard_jobs;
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

    // Fills all six job sets anew; job objects made earlier stay where they are.
    void GenerateAllJobs();
    // 0: the easy set; 1 or 2: the medium set; any other level: the hard set.
    void GenerateJobs(int player_level);
    void GenerateSpecialJobs();
    void GenerateTimedJobs();
    void GenerateExplodingJobs();

    // Half-open [min, max), never the draw just before; the draw is remembered.
    int UniqueRandomInt(int min, int max);
    int RandomInt(int first, int second) const;
    bool NotNearCity(int city_id) const;
    static std::string GetCargoName(int cargo);
    std::string GetCompanyName() const;

private:
    struct RewardRange {
        int min;
        int max;
    };
    City* CityAt(int index) const;
    Job* MakeJob(const std::string& name, RewardRange reward, City& destination, int cargoMin, int cargoMax, int jobType);
    void MakeSlotSet(std::vector<Ref<Job>>& set, const std::string& stem, const RewardRange (&rewards)[3], int jobType,
                     int cargoMin, int cargoMax);
};
