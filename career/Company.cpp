#include "career/Company.h"

#include "career/City.h"
#include "career/Job.h"
#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Localisation.h"

#include <array>

REGISTER_COMPONENT(Company, FIELD(id), FIELD(company_name_id), FIELD(main), FIELD(current_city), FIELD(easy_jobs),
                   FIELD(medium_jobs), FIELD(hard_jobs), FIELD(special_jobs), FIELD(timed_jobs), FIELD(exploding_jobs),
                   FIELD(total_cargos), FIELD(last_random), FIELD(timed_cargo), FIELD(explosive_cargo),
                   FIELD(trailer_spawn), FIELD(unload_point), FIELD(minimap_unload))

namespace {

// Explosive cargo is a coin between its two ids, not a unique draw; this marks it.
constexpr int CoinCargo = -1;

constexpr std::array<const char*, 21> CargoKeys{
    "Barrels", "Containers", "Flatbed", "Tanker", "Grain",     "Plain",  "Soda",       "Soap",
    "Electronics", "Cars",   "Logs",    "Cement", "Generator", "Train",  "Gas Tanker", "Trucks",
    "Cars",    "Fire Truck", "Boat",    "Oil Tanker", "Pizza"};

constexpr std::array<const char*, 5> CompanyNames{"Green Delivery", "EU Trans", "Quick Safe", "Orange Delivery",
                                                  "Lift Trans"};

} // namespace

void Company::GenerateAllJobs()
{
    GenerateJobs(0);
    GenerateJobs(1);
    GenerateJobs(3);
    GenerateSpecialJobs();
    GenerateTimedJobs();
    GenerateExplodingJobs();
}

City* Company::CityAt(int index) const
{
    if (!main || index < 0 || index >= static_cast<int>(main->cities.size())) return nullptr;
    return main->cities[static_cast<size_t>(index)].Get();
}

Job* Company::MakeJob(const std::string& name, RewardRange reward, City& destination, int cargoMin, int cargoMax,
                      int jobType)
{
    const int pay = UniqueRandomInt(reward.min, reward.max);
    SceneObject& object = SceneObject::Create(name);
    object.transform().SetParent(&transform(), false);
    Job& job = object.AddComponent<Job>();
    const int companyIndex = UniqueRandomInt(0, static_cast<int>(destination.companies.size()));
    const int cargo = cargoMin == CoinCargo ? RandomInt(explosive_cargo[0], explosive_cargo[1])
                                            : UniqueRandomInt(cargoMin, cargoMax);
    Company* target = destination.companies[static_cast<size_t>(companyIndex)].Get();
    job.CreateJob(cargo, destination.id, target ? target->id : companyIndex, pay,
                  target ? target->unload_point.Get() : nullptr, static_cast<Job::JobType>(jobType));
    job.company = this;
    return &job;
}

void Company::GenerateJobs(int player_level)
{
    City* home = current_city.Get();
    if (!home) return;
    if (player_level == 0 || player_level == 1 || player_level == 2) {
        const bool easy = player_level == 0;
        const std::vector<int>& ring = easy ? home->near_cities_dist_1 : home->near_cities_dist_2;
        std::vector<Ref<Job>>& set = easy ? easy_jobs : medium_jobs;
        set.assign(4, nullptr);
        if (ring.empty()) return;
        for (size_t k = 0; k < 4; ++k) {
            City* destination = CityAt(ring[k % ring.size()]);
            if (!destination || destination->companies.empty()) continue;
            const std::string name = "job " + std::to_string(k) + (easy ? " easy" : " medium");
            const RewardRange reward = easy ? RewardRange{3500, 7500} : RewardRange{7500, 15000};
            set[k] = MakeJob(name, reward, *destination, 0, total_cargos, static_cast<int>(Job::JobType::Regular));
        }
        return;
    }
    // The hard jobs go to the first four places, in city order, that are neither home nor in a ring.
    hard_jobs.assign(4, nullptr);
    const int cityCount = main ? static_cast<int>(main->cities.size()) : 0;
    size_t made = 0;
    for (int a = 0; a < cityCount && made < 4; ++a) {
        City* candidate = CityAt(a);
        if (!candidate || candidate->id == home->id || !NotNearCity(candidate->id) || candidate->companies.empty()) continue;
        hard_jobs[made++] = MakeJob("job " + std::to_string(a) + " hard", {15000, 30000}, *candidate, 0, total_cargos,
                                    static_cast<int>(Job::JobType::Regular));
    }
}

void Company::MakeSlotSet(std::vector<Ref<Job>>& set, const std::string& stem, const RewardRange (&rewards)[3],
                          int jobType, int cargoMin, int cargoMax)
{
    set.assign(3, nullptr);
    City* home = current_city.Get();
    if (!home || home->near_cities_dist_1.empty() || home->near_cities_dist_2.empty()) return;
    for (size_t s = 0; s < 3; ++s) {
        const int cityIndex = s == 0 ? home->near_cities_dist_1[0] : home->near_cities_dist_2[s % home->near_cities_dist_2.size()];
        City* destination = CityAt(cityIndex);
        if (!destination || destination->companies.empty()) continue;
        set[s] = MakeJob(stem + std::to_string(s), rewards[s], *destination, cargoMin, cargoMax, jobType);
    }
}

void Company::GenerateSpecialJobs()
{
    const RewardRange rewards[3]{{4500, 9000}, {9000, 20000}, {20000, 35000}};
    MakeSlotSet(special_jobs, "job_special_", rewards, static_cast<int>(Job::JobType::Special), 11, 14);
}

void Company::GenerateTimedJobs()
{
    const RewardRange rewards[3]{{5000, 10000}, {10000, 22000}, {22000, 38000}};
    MakeSlotSet(timed_jobs, "job_timed_", rewards, static_cast<int>(Job::JobType::Timed), timed_cargo[0], timed_cargo[3]);
}

void Company::GenerateExplodingJobs()
{
    const RewardRange rewards[3]{{5500, 12000}, {12000, 25000}, {25000, 40000}};
    MakeSlotSet(exploding_jobs, "job_exploding_", rewards, static_cast<int>(Job::JobType::Explosive), CoinCargo, CoinCargo);
}

int Company::UniqueRandomInt(int min, int max)
{
    int draw = Random::Range(min, max);
    while (draw == last_random) draw = Random::Range(min, max);
    last_random = draw;
    return draw;
}

int Company::RandomInt(int first, int second) const { return Random::Value() < 0.5f ? first : second; }

bool Company::NotNearCity(int city_id) const
{
    const City* home = current_city.Get();
    if (!home) return true;
    for (const std::vector<int>* ring : {&home->near_cities_dist_1, &home->near_cities_dist_2}) {
        for (int k : *ring) {
            const City* near = CityAt(k);
            if (near && near->id == city_id) return false;
        }
    }
    return true;
}

std::string Company::GetCargoName(int cargo)
{
    if (cargo < 0 || cargo >= static_cast<int>(CargoKeys.size())) return "MISSING";
    return ui::Localisation::Current().Get(CargoKeys[static_cast<size_t>(cargo)]);
}

std::string Company::GetCompanyName() const
{
    if (company_name_id < 0 || company_name_id >= static_cast<int>(CompanyNames.size())) return {};
    return CompanyNames[static_cast<size_t>(company_name_id)];
}
