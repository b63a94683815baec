#include "career/Company.h"

#include "career/City.h"
#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Localisation.h"

#include <array>
#include <cstdint>

REGISTER_COMPONENT(Company, FIELD(id), FIELD(company_name_id), FIELD(main), FIELD(current_city), FIELD(easy_jobs),
                   FIELD(medium_jobs), FIELD(hard_jobs), FIELD(special_jobs), FIELD(timed_jobs), FIELD(exploding_jobs),
                   FIELD(total_cargos), FIELD(last_random), FIELD(timed_cargo), FIELD(explosive_cargo),
                   FIELD(trailer_spawn), FIELD(unload_point), FIELD(minimap_unload))

namespace {

constexpr size_t RegularSlots = 4;
constexpr size_t SlotJobs = 3;

// Localisation keys by cargo id; 9 and 16 are two trailer models of one cargo.
constexpr std::array<const char*, 21> CargoKeys{
    "Barrels", "Containers", "Flatbed", "Tanker",     "Grain",  "Plain",      "Soda",
    "Soap",    "Electronics", "Cars",   "Logs",       "Cement", "Generator",  "Train",
    "Gas Tanker", "Trucks",  "Cars",    "Fire Truck", "Boat",   "Oil Tanker", "Pizza"};

// Brand names, shown as they stand in every language.
constexpr std::array<const char*, 5> CompanyNames{"Green Delivery", "EU Trans", "Quick Safe", "Orange Delivery",
                                                  "Lift Trans"};

const std::vector<int> NoRing;

// The id at an index of a cargo table set in the scene; -1 when the table is too short.
int CargoIdAt(const std::vector<int>& table, size_t index) { return index < table.size() ? table[index] : -1; }

} // namespace

void Company::GenerateAllJobs()
{
    DiscardOfferedJobs();
    GenerateJobs(0);
    GenerateJobs(1);
    GenerateJobs(3);
    GenerateSpecialJobs();
    GenerateTimedJobs();
    GenerateExplodingJobs();
}

void Company::GenerateJobs(int player_level)
{
    if (player_level == 0) GenerateRingJobs(easy_jobs, FirstRing(), "easy", {3500, 7500});
    else if (player_level == 1 || player_level == 2) GenerateRingJobs(medium_jobs, SecondRing(), "medium", {7500, 15000});
    else GenerateHardJobs();
}

void Company::GenerateSpecialJobs()
{
    const RewardRange rewards[3]{{4500, 9000}, {9000, 20000}, {20000, 35000}};
    GenerateSlotJobs(special_jobs, "job_special_", rewards, {false, 11, 14}, Job::JobType::Special);
}

void Company::GenerateTimedJobs()
{
    // Up to the fourth id, excluded: 18 and 20 count as timed cargo but are never offered as such.
    const RewardRange rewards[3]{{5000, 10000}, {10000, 22000}, {22000, 38000}};
    GenerateSlotJobs(timed_jobs, "job_timed_", rewards, {false, CargoIdAt(timed_cargo, 0), CargoIdAt(timed_cargo, 3)},
                     Job::JobType::Timed);
}

void Company::GenerateExplodingJobs()
{
    const RewardRange rewards[3]{{5500, 12000}, {12000, 25000}, {25000, 40000}};
    GenerateSlotJobs(exploding_jobs, "job_exploding_", rewards,
                     {true, CargoIdAt(explosive_cargo, 0), CargoIdAt(explosive_cargo, 1)}, Job::JobType::Explosive);
}

void Company::GenerateRingJobs(std::vector<Ref<Job>>& set, const std::vector<int>& ring, std::string_view level,
                               RewardRange reward)
{
    ReplaceSet(set, RegularSlots);
    for (size_t k = 0; k < RegularSlots; ++k) {
        City* destination = RingDestination(ring, k);
        if (!destination) continue;
        set[k] = MakeJob("job " + std::to_string(k) + " " + std::string(level), reward, *destination,
                         {false, 0, total_cargos}, Job::JobType::Regular);
    }
}

// The first four places in city order that are neither home nor in a ring; a place without a
// yard is no destination, so the empty slots stay at the end.
void Company::GenerateHardJobs()
{
    ReplaceSet(hard_jobs, RegularSlots);
    const City* home = current_city.Get();
    if (!home || !main) return;
    size_t made = 0;
    for (size_t a = 0; a < main->cities.size() && made < RegularSlots; ++a) {
        City* candidate = main->cities[a].Get();
        if (!candidate || candidate->id == home->id || !NotNearCity(candidate->id) || candidate->companies.empty()) continue;
        hard_jobs[made++] = MakeJob("job " + std::to_string(a) + " hard", {15000, 30000}, *candidate,
                                    {false, 0, total_cargos}, Job::JobType::Regular);
    }
}

// Slot 0 goes one ring out, slots 1 and 2 two rings out.
void Company::GenerateSlotJobs(std::vector<Ref<Job>>& set, std::string_view stem, const RewardRange (&rewards)[3],
                               CargoRule cargo, Job::JobType type)
{
    ReplaceSet(set, SlotJobs);
    for (size_t s = 0; s < SlotJobs; ++s) {
        City* destination = s == 0 ? RingDestination(FirstRing(), 0) : RingDestination(SecondRing(), s);
        if (!destination) continue;
        set[s] = MakeJob(std::string(stem) + std::to_string(s), rewards[s], *destination, cargo, type);
    }
}

// The draws come in a fixed order (reward, destination company, cargo) because they share last_random.
Job* Company::MakeJob(std::string name, RewardRange reward, City& destination, CargoRule cargo, Job::JobType type)
{
    const int pay = UniqueRandomInt(reward.min, reward.max);
    SceneObject& object = SceneObject::Create(std::move(name));
    object.transform().SetParent(&transform(), false);
    Job& job = object.AddComponent<Job>();
    const int companyIndex = UniqueRandomInt(0, static_cast<int>(destination.companies.size()));
    const int cargoId = DrawCargo(cargo);
    const Company* target = destination.companies[static_cast<size_t>(companyIndex)].Get();
    job.CreateJob(cargoId, destination.id, target ? target->id : companyIndex, pay,
                  target ? target->unload_point.Get() : nullptr, type);
    job.company = this;
    return &job;
}

int Company::DrawCargo(CargoRule cargo)
{
    return cargo.coin ? RandomInt(cargo.first, cargo.second) : UniqueRandomInt(cargo.first, cargo.second);
}

int Company::UniqueRandomInt(int min, int max)
{
    int draw = Random::Range(min, max);
    // A range holding nothing but the last draw would never yield another value.
    const bool holdsAnother = static_cast<std::int64_t>(max) - min > 1;
    while (holdsAnother && draw == last_random) draw = Random::Range(min, max);
    last_random = draw;
    return draw;
}

int Company::RandomInt(int first, int second) const { return Random::Value() < 0.5f ? first : second; }

bool Company::NotNearCity(int city_id) const
{
    for (const std::vector<int>* ring : {&FirstRing(), &SecondRing()}) {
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

City* Company::CityAt(int index) const
{
    if (!main || index < 0 || index >= static_cast<int>(main->cities.size())) return nullptr;
    return main->cities[static_cast<size_t>(index)].Get();
}

// The k-th destination of a ring, wrapping round a short ring; none when the ring is empty or
// the place has no yard to deliver to.
City* Company::RingDestination(const std::vector<int>& ring, size_t k) const
{
    if (ring.empty()) return nullptr;
    City* destination = CityAt(ring[k % ring.size()]);
    return destination && !destination->companies.empty() ? destination : nullptr;
}

const std::vector<int>& Company::FirstRing() const
{
    return current_city ? current_city->near_cities_dist_1 : NoRing;
}

const std::vector<int>& Company::SecondRing() const
{
    return current_city ? current_city->near_cities_dist_2 : NoRing;
}

const Job* Company::RunningJob() const { return main ? main->current_job.Get() : nullptr; }

// Offered jobs nobody took go with their set, so map switches don't fill the world with them.
void Company::ReplaceSet(std::vector<Ref<Job>>& set, size_t slots)
{
    const Job* running = RunningJob();
    for (const Ref<Job>& job : set) {
        if (job && job.Get() != running) Destroy(&job->Owner());
    }
    set.assign(slots, nullptr);
}

// Also the jobs of earlier generations kept while they were being driven and finished since.
void Company::DiscardOfferedJobs()
{
    const Job* running = RunningJob();
    std::vector<SceneObject*> discarded;
    for (const std::unique_ptr<SceneObject>& child : Owner().Children()) {
        const Job* job = child->GetComponent<Job>();
        if (job && job != running) discarded.push_back(child.get());
    }
    for (SceneObject* object : discarded) Destroy(object);
}
