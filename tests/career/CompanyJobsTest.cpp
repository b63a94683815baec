/*
 * Checks how a company draws its jobs: their destinations, cargo, rewards and names, and what
 * becomes of old jobs when new ones are generated. The fixture builds a small world by hand, and
 * home is the first company of city 0. Tests set the rings of nearby cities, run a generator on
 * the company and read its job sets. Results depend on both the seeded Random and the company's
 * last_random, so a repeatable run has to reset both. Discarded jobs are looked for only after
 * engine.RunFrame().
 */
#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/MainGameplay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Localisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using JobSet = std::vector<Ref<Job>>;

// A small career world under an inactive controller (it holds the cities but starts no drive).
// By default eight places: city 0 with rings {1, 2} and {3}; city 3 has one company, the
// others two; cities 4 to 7 lie outside both rings.
class CompanyJobsTest : public ::testing::Test {
protected:
    CompanyJobsTest()
    {
        // A fixed seed gives the tests that do not seed again the same draws in every run.
        Random::Seed(1508);
        SceneObject& mainObject = SceneObject::Create("Main");
        // Must come before AddComponent: on an object that is already inactive the controller does
        // not start a drive.
        mainObject.SetActive(false);
        main = &mainObject.AddComponent<MainGameplay>();
        BuildCities({2, 2, 2, 1, 2, 2, 2, 2});
        home = &HomeIn(0, {1, 2}, {3});
    }

    // Replaces the world by cities 0.. with these numbers of companies, each with its unload point.
    void BuildCities(const std::vector<int>& companyCounts)
    {
        // Home points into the cities destroyed below, so it is cleared here and stays null until
        // the caller picks a new one with HomeIn.
        home = nullptr;
        // The old cities go at once, without waiting for a frame, so they never stand beside the
        // new ones.
        for (const Ref<City>& city : main->cities) DestroyNow(&city->Owner());
        main->cities.clear();
        for (size_t id = 0; id < companyCounts.size(); ++id) {
            SceneObject& cityObject = SceneObject::Create("City" + std::to_string(id));
            City& city = cityObject.AddComponent<City>();
            // The id equals the city's index in main->cities, and the tests rely on that when they
            // look up a destination by dest_city_id.
            city.id = static_cast<int>(id);
            for (int k = 0; k < companyCounts[id]; ++k) {
                SceneObject& companyObject = SceneObject::Create("Company" + std::to_string(k));
                companyObject.transform().SetParent(&cityObject.transform());
                Company& company = companyObject.AddComponent<Company>();
                company.id = k;
                // The links to the controller and the city are set by hand, since the world is put
                // together in code.
                company.main = main;
                company.current_city = &city;
                SceneObject& unload = SceneObject::Create("unload_point");
                unload.transform().SetParent(&companyObject.transform());
                company.unload_point = &unload;
                city.companies.emplace_back(&company);
            }
            main->cities.emplace_back(&city);
        }
    }

    // Sets the rings of one city and returns its first company. The city must exist and have at
    // least one company, because neither the index nor front() is checked. Other cities keep their
    // rings.
    Company& HomeIn(int cityId, std::vector<int> firstRing, std::vector<int> secondRing)
    {
        City& city = *main->cities[static_cast<size_t>(cityId)];
        city.near_cities_dist_1 = std::move(firstRing);
        city.near_cities_dist_2 = std::move(secondRing);
        return *city.companies.front();
    }

    // An empty slot becomes -1, which is no city index, so the expected tables can spell out gaps.
    static std::vector<int> Destinations(const JobSet& set)
    {
        std::vector<int> cities;
        for (const Ref<Job>& job : set) cities.push_back(job ? job->dest_city_id : -1);
        return cities;
    }

    // An empty slot becomes the empty name, for the same reason.
    static std::vector<std::string> Names(const JobSet& set)
    {
        std::vector<std::string> names;
        for (const Ref<Job>& job : set) names.push_back(job ? job->Owner().name : "");
        return names;
    }

    // Hands out pointers to the company's own sets, so a list taken before a generation still
    // shows the jobs made by it. Home must be set.
    std::vector<const JobSet*> RegularSets() const { return {&home->easy_jobs, &home->medium_jobs, &home->hard_jobs}; }

    // As a member the engine is constructed before the constructor's body creates the first
    // object.
    Engine engine;
    MainGameplay* main = nullptr;
    Company* home = nullptr;
};

// --- Random draws ---

TEST_F(CompanyJobsTest, UniqueRandomIntNeverRepeatsTheDrawBeforeAndReachesTheWholeRange)
{
    struct Range {
        int min, max;
    };
    // The upper bound is excluded: {0, 3} yields 0, 1 and 2. {5, 7} holds just two values, so
    // without repeats its draws must alternate, and {-2, 2} covers negative numbers.
    for (const Range range : {Range{0, 3}, Range{5, 7}, Range{-2, 2}}) {
        SCOPED_TRACE(std::to_string(range.min) + ".." + std::to_string(range.max));
        std::set<int> seen;
        // Starts from the draw left by the range before, so the rule is checked from the very
        // first draw.
        int previous = home->last_random;
        // With at most four values in a range, 500 draws are ample for each of them to turn up.
        for (int i = 0; i < 500; ++i) {
            const int draw = home->UniqueRandomInt(range.min, range.max);
            ASSERT_NE(draw, previous);
            ASSERT_EQ(home->last_random, draw);
            seen.insert(draw);
            previous = draw;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), range.max - range.min);
        EXPECT_EQ(*seen.begin(), range.min);
        EXPECT_EQ(*seen.rbegin(), range.max - 1) << "half-open";
    }
}

TEST_F(CompanyJobsTest, ARangeHoldingOnlyTheLastDrawYieldsItInsteadOfDrawingForever)
{
    struct Case {
        int min, max, last, expected;
    };
    // {4, 5} holds only 4, which comes back even when it was the last draw. {4, 4} holds nothing
    // and yields its minimum. Drawing again until the value differs would never end in the first
    // case.
    for (const Case c : {Case{4, 5, 4, 4}, Case{4, 5, -1, 4}, Case{4, 4, 4, 4}}) {
        home->last_random = c.last;
        EXPECT_EQ(home->UniqueRandomInt(c.min, c.max), c.expected) << c.min << ".." << c.max;
        EXPECT_EQ(home->last_random, c.expected);
    }
}

TEST_F(CompanyJobsTest, RewardCompanyAndCargoDrawsShareOneLastDraw)
{
    for (uint32_t seed = 0; seed < 100; ++seed) {
        Random::Seed(seed);
        home->GenerateAllJobs();
        for (const JobSet* set : RegularSets()) {
            for (const Ref<Job>& job : *set) {
                ASSERT_TRUE(job);
                // The cargo is drawn right after the destination company, over a range holding it.
                ASSERT_NE(job->job_cargo, job->dest_company_id) << job->Owner().name << ", seed " << seed;
            }
        }
        for (const Ref<Job>& job : home->medium_jobs) {
            ASSERT_NE(job->job_cargo, 0) << "city 3's only company is 0, drawn just before";
        }
        // The coin of explosive cargo leaves the last draw alone: it is the last company index.
        ASSERT_EQ(home->last_random, home->exploding_jobs[2]->dest_company_id);
        // Timed cargo does go through the shared draw, unlike the explosive coin, so the last
        // slot's cargo is what remains in last_random.
        home->GenerateTimedJobs();
        ASSERT_EQ(home->last_random, home->timed_jobs[2]->job_cargo);
    }
}

TEST_F(CompanyJobsTest, GenerationsRepeatUnderTheSameSeed)
{
    // Flattens the six sets in a fixed order so two generations compare as one list. It needs
    // every slot filled, which the default world provides.
    auto cargoAndRewards = [&] {
        std::vector<int> values;
        for (const JobSet* set : {&home->easy_jobs, &home->medium_jobs, &home->hard_jobs, &home->special_jobs,
                                  &home->timed_jobs, &home->exploding_jobs}) {
            for (const Ref<Job>& job : *set) values.insert(values.end(), {job->job_cargo, job->dest_company_id, job->reward});
        }
        return values;
    };
    Random::Seed(7);
    home->last_random = -1;
    home->GenerateAllJobs();
    const std::vector<int> first = cargoAndRewards();
    Random::Seed(7);
    // The seed alone is not enough: a draw left over from the first generation could rule out a
    // value and shift what follows. -1 is neither a company index nor a cargo id, so it rules out
    // nothing.
    home->last_random = -1;
    home->GenerateAllJobs();
    EXPECT_EQ(cargoAndRewards(), first);
}

// --- Destinations ---

// Short rings wrap round (index k mod length); slot sets take ring 1's first entry, then ring 2
// at index s mod length. An empty ring or a place without companies leaves the slot empty.
TEST_F(CompanyJobsTest, RingsWrapRoundAndMissingDestinationsLeaveEmptySlots)
{
    // City 9 is the place without companies, and city 3 has just one.
    BuildCities({2, 2, 2, 1, 2, 2, 2, 2, 2, 0});
    struct Case {
        const char* what;
        std::vector<int> firstRing, secondRing;
        // Expected destination cities by slot, -1 for an empty one. With rings {1, 2} and {3, 4}
        // the slot sets give 1, then index 1 mod 2 = 1, city 4, then index 2 mod 2 = 0, city 3.
        std::vector<int> easy, medium, slots;
    };
    const Case cases[] = {
        {"rings of 1", {1}, {2}, {1, 1, 1, 1}, {2, 2, 2, 2}, {1, 2, 2}},
        {"rings of 2", {1, 2}, {3, 4}, {1, 2, 1, 2}, {3, 4, 3, 4}, {1, 4, 3}},
        {"rings of 4", {4, 3, 2, 1}, {5, 6, 7, 8}, {4, 3, 2, 1}, {5, 6, 7, 8}, {4, 6, 7}},
        {"empty first ring", {}, {2}, {-1, -1, -1, -1}, {2, 2, 2, 2}, {-1, 2, 2}},
        {"empty second ring", {1}, {}, {1, 1, 1, 1}, {-1, -1, -1, -1}, {1, -1, -1}},
        {"a place without companies", {9, 1}, {2, 9}, {-1, 1, -1, 1}, {2, -1, 2, -1}, {-1, -1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is built once for all cases: only city 0's rings change, and the generation
        // below replaces the sets.
        Company& company = HomeIn(0, c.firstRing, c.secondRing);
        company.GenerateAllJobs();
        EXPECT_EQ(Destinations(company.easy_jobs), c.easy);
        EXPECT_EQ(Destinations(company.medium_jobs), c.medium);
        for (const JobSet* set : {&company.special_jobs, &company.timed_jobs, &company.exploding_jobs}) {
            EXPECT_EQ(Destinations(*set), c.slots);
        }
    }
}

// The hard jobs go to the first four places, in city order, that are neither home nor in a ring,
// each named by its city index; a place without companies (city 9) does not qualify.
TEST_F(CompanyJobsTest, HardJobsGoToTheFirstFourPlacesOutsideHomeAndBothRings)
{
    BuildCities({2, 2, 2, 2, 2, 2, 2, 2, 2, 0});
    struct Case {
        int homeCity;
        std::vector<int> firstRing, secondRing;
        std::vector<std::string> names;
    };
    // In the second case home 5 and the rings 4, 6, 3 and 7 drop out, which leaves 0, 1, 2 and 8.
    // In the third only 4 and 8 are left, so two slots stay empty.
    const Case cases[] = {
        {0, {1, 2}, {3}, {"job 4 hard", "job 5 hard", "job 6 hard", "job 7 hard"}},
        {5, {4, 6}, {3, 7}, {"job 0 hard", "job 1 hard", "job 2 hard", "job 8 hard"}},
        {0, {1, 2, 3}, {5, 6, 7}, {"job 4 hard", "job 8 hard", "", ""}},
        {0, {1, 2, 3, 4}, {5, 6, 7}, {"job 8 hard", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("home city " + std::to_string(c.homeCity) + ", first hard job " + c.names.front());
        Company& company = HomeIn(c.homeCity, c.firstRing, c.secondRing);
        company.GenerateJobs(3);
        // The set has four slots even when fewer places qualify, and the unused ones come last.
        ASSERT_EQ(company.hard_jobs.size(), 4u);
        EXPECT_EQ(Names(company.hard_jobs), c.names);
        for (const Ref<Job>& job : company.hard_jobs) {
            if (!job) continue;
            EXPECT_EQ("job " + std::to_string(job->dest_city_id) + " hard", job->Owner().name);
        }
    }
}

TEST_F(CompanyJobsTest, PlayerLevelPicksTheRegularSet)
{
    struct Case {
        int level;
        const JobSet* filled;
        const char* name;
    };
    // Level 0 gives the easy set, 1 and 2 the medium one. Any other level tried here, including -1
    // and 7, falls to the hard set.
    const Case cases[] = {{0, &home->easy_jobs, "job 0 easy"},   {1, &home->medium_jobs, "job 0 medium"},
                          {2, &home->medium_jobs, "job 0 medium"}, {3, &home->hard_jobs, "job 4 hard"},
                          {-1, &home->hard_jobs, "job 4 hard"},  {7, &home->hard_jobs, "job 4 hard"}};
    for (const Case& c : cases) {
        // Emptied before each level, so a set with jobs in it can only have been filled by the
        // call below.
        home->easy_jobs.clear();
        home->medium_jobs.clear();
        home->hard_jobs.clear();
        home->GenerateJobs(c.level);
        for (const JobSet* set : RegularSets()) EXPECT_EQ(set->size(), set == c.filled ? 4u : 0u) << "level " << c.level;
        // Easy and medium jobs are numbered by slot, hard ones by city. The first hard job is
        // therefore number 4, the first city outside home and the rings {1, 2} and {3}.
        EXPECT_EQ((*c.filled)[0]->Owner().name, c.name);
    }
}

// --- What each job carries ---

TEST_F(CompanyJobsTest, EveryJobHangsUnderItsCompanyAndLeadsToItsDestinationsUnloadPoint)
{
    home->GenerateAllJobs();
    EXPECT_EQ(Names(home->easy_jobs), (std::vector<std::string>{"job 0 easy", "job 1 easy", "job 2 easy", "job 3 easy"}));
    EXPECT_EQ(Names(home->medium_jobs)[3], "job 3 medium");
    EXPECT_EQ(Names(home->special_jobs), (std::vector<std::string>{"job_special_0", "job_special_1", "job_special_2"}));
    EXPECT_EQ(Names(home->timed_jobs), (std::vector<std::string>{"job_timed_0", "job_timed_1", "job_timed_2"}));
    EXPECT_EQ(Names(home->exploding_jobs), (std::vector<std::string>{"job_exploding_0", "job_exploding_1", "job_exploding_2"}));
    struct Typed {
        const JobSet* set;
        Job::JobType type;
    };
    for (const Typed typed : {Typed{&home->easy_jobs, Job::JobType::Regular}, Typed{&home->medium_jobs, Job::JobType::Regular},
                              Typed{&home->hard_jobs, Job::JobType::Regular}, Typed{&home->special_jobs, Job::JobType::Special},
                              Typed{&home->timed_jobs, Job::JobType::Timed}, Typed{&home->exploding_jobs, Job::JobType::Explosive}}) {
        for (const Ref<Job>& job : *typed.set) {
            ASSERT_TRUE(job);
            SCOPED_TRACE(job->Owner().name);
            EXPECT_EQ(job->job_type, typed.type);
            EXPECT_EQ(job->company.Get(), home);
            EXPECT_EQ(job->Owner().Parent(), &home->Owner());
            EXPECT_EQ(job->distance, 0.0f) << "measured by the board";
            // Both ids are plain indexes, the city's into main->cities and the company's into that
            // city's list. The bound on the company is asserted before it is used as one.
            const City& destination = *main->cities[static_cast<size_t>(job->dest_city_id)];
            ASSERT_LT(job->dest_company_id, static_cast<int>(destination.companies.size()));
            EXPECT_EQ(job->destination_transform.Get(),
                      destination.companies[static_cast<size_t>(job->dest_company_id)]->unload_point.Get());
        }
    }
}

TEST_F(CompanyJobsTest, CargoAndRewardsKeepToTheirRangesOverManySeeds)
{
    struct Rule {
        const JobSet* set;
        std::set<int> cargos; // every cargo the set may carry, and all of them turn up
        std::vector<std::pair<int, int>> rewards; // half-open, per slot (one range for all slots)
    };
    // Regular jobs carry cargo 0 to 18, which leaves 19 to the explosive set alone.
    std::set<int> regular;
    for (int cargo = 0; cargo <= 18; ++cargo) regular.insert(cargo);
    std::set<int> toOneCompany = regular; // city 3's only company, 0, is drawn just before the cargo
    toOneCompany.erase(0);
    const Rule rules[] = {
        {&home->easy_jobs, regular, {{3500, 7500}}},
        {&home->medium_jobs, toOneCompany, {{7500, 15000}}},
        {&home->hard_jobs, regular, {{15000, 30000}}},
        {&home->special_jobs, {11, 12, 13}, {{4500, 9000}, {9000, 20000}, {20000, 35000}}},
        {&home->timed_jobs, {15, 16, 17}, {{5000, 10000}, {10000, 22000}, {22000, 38000}}},
        {&home->exploding_jobs, {14, 19}, {{5500, 12000}, {12000, 25000}, {25000, 40000}}},
    };
    // Runs parallel to rules: seen[r] collects the cargo of rules[r] over all seeds.
    std::vector<std::set<int>> seen(std::size(rules));
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Random::Seed(seed);
        home->GenerateAllJobs();
        for (size_t r = 0; r < std::size(rules); ++r) {
            const Rule& rule = rules[r];
            for (size_t s = 0; s < rule.set->size(); ++s) {
                ASSERT_TRUE((*rule.set)[s]) << "seed " << seed;
                const Job& job = *(*rule.set)[s];
                seen[r].insert(job.job_cargo);
                // A set with one range uses it for every slot: for slot 3 of the easy jobs min(3,
                // 0) is 0. A set with three ranges gives each slot its own.
                const auto [low, high] = rule.rewards[std::min(s, rule.rewards.size() - 1)];
                ASSERT_GE(job.reward, low) << job.Owner().name << ", seed " << seed;
                ASSERT_LT(job.reward, high) << job.Owner().name << ", seed " << seed;
            }
        }
        if (seed % 20 == 0) engine.RunFrame(); // let the discarded generations go
    }
    for (size_t r = 0; r < std::size(rules); ++r) {
        // Comparing whole sets after the last seed catches both a cargo outside the rule and one
        // that never turned up.
        EXPECT_EQ(seen[r], rules[r].cargos) << "set " << r << "; no job carries cargo 20";
    }
}

// --- Names ---

TEST_F(CompanyJobsTest, CompanyNamesByIdAndTheEmptyNameOutsideTheTable)
{
    // Ids 0 to 4 have a name, and the first id past either end gives the empty one.
    const std::pair<int, const char*> names[] = {{0, "Green Delivery"}, {1, "EU Trans"},   {2, "Quick Safe"},
                                                 {3, "Orange Delivery"}, {4, "Lift Trans"}, {5, ""},
                                                 {-1, ""}};
    for (const auto& [nameId, name] : names) {
        home->company_name_id = nameId;
        EXPECT_EQ(home->GetCompanyName(), name) << nameId;
    }
}

TEST_F(CompanyJobsTest, CargoNamesAreLookedUpInTheCurrentLanguageAndUnknownIdsAreMissing)
{
    ui::Localisation& texts = ui::Localisation::Current();
    std::string error;
    // This small table makes the outcomes differ: cargo 9 and 16 both give the translated Cars,
    // while Plain has no row and comes back untranslated.
    ASSERT_TRUE(texts.LoadText("KEY,English,German\nCars,Cars,Autos\nPizza,Pizza,Pizza\nMISSING,Missing,Fehlt\n", error))
        << error;
    ASSERT_TRUE(texts.SetLanguage("German"));
    // Ids outside the cargo list give the bare word MISSING. The table has a row for that key, so
    // a translated result would read Fehlt and fail.
    const std::pair<int, const char*> names[] = {{9, "Autos"},  {16, "Autos"},    {20, "Pizza"},
                                                 {5, "Plain"},  {21, "MISSING"}, {-1, "MISSING"}};
    for (const auto& [cargo, name] : names) EXPECT_EQ(Company::GetCargoName(cargo), name) << cargo;
}

// --- Regeneration ---

TEST_F(CompanyJobsTest, ARegenerationDiscardsTheOfferedJobsButKeepsTheOneBeingDriven)
{
    // Makes 21: four jobs in each of the three regular sets and three in each of the other sets.
    constexpr size_t JobsPerGeneration = 4 + 4 + 4 + 3 + 3 + 3;
    home->GenerateAllJobs();
    const Ref<Job> taken = home->easy_jobs[0];
    const Ref<Job> offered = home->medium_jobs[0];
    // Copied by value, so a regeneration that changed the kept job in place would be noticed.
    const int cargo = taken->job_cargo;
    // Being the controller's current job is what spares it, since it sits in the easy set like the
    // offered ones.
    main->current_job = taken;

    home->GenerateAllJobs();
    engine.RunFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->job_cargo, cargo);
    EXPECT_EQ(taken->company.Get(), home);
    EXPECT_FALSE(offered) << "an offered job goes with its generation";
    // The slot has a new job, so the one being driven is no longer in any set but still hangs
    // under its company. That makes 21 + 1 + 1 = 23 children.
    EXPECT_NE(home->easy_jobs[0].Get(), taken.Get());
    EXPECT_EQ(home->Owner().Children().size(), JobsPerGeneration + 1 + 1) << "the new jobs, the taken one, the unload point";

    // With no current job nothing protects it any longer. It must go with the next generation
    // although the sets no longer list it, which leaves 21 + 1 = 22 children.
    main->current_job = nullptr; // delivered
    home->GenerateAllJobs();
    engine.RunFrame();
    EXPECT_FALSE(taken) << "once finished it goes with the next generation";
    EXPECT_EQ(home->Owner().Children().size(), JobsPerGeneration + 1);
}

TEST_F(CompanyJobsTest, RegeneratingOneSetLeavesTheOthersAlone)
{
    home->GenerateAllJobs();
    const Ref<Job> easy = home->easy_jobs[0];
    const Ref<Job> medium = home->medium_jobs[0];
    // Level 0 regenerates the easy set only, so the medium slot must still hold the very same job
    // after the frame that removes the old easy one.
    home->GenerateJobs(0);
    engine.RunFrame();
    EXPECT_FALSE(easy);
    EXPECT_TRUE(medium);
    EXPECT_EQ(home->medium_jobs[0].Get(), medium.Get());
}

} // namespace
