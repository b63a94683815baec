#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/MainGameplay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Seven places: city 0 with rings {1, 2} and {3}; cities 4 to 6 lie outside both rings.
class CompanyJobsTest : public ::testing::Test {
protected:
    CompanyJobsTest()
    {
        // An inactive controller: it holds the cities but starts no drive.
        SceneObject& mainObject = SceneObject::Create("Main");
        mainObject.SetActive(false);
        main = &mainObject.AddComponent<MainGameplay>();
        for (int id = 0; id < 7; ++id) {
            SceneObject& cityObject = SceneObject::Create("City" + std::to_string(id));
            City& city = cityObject.AddComponent<City>();
            city.id = id;
            const int companyCount = id == 3 ? 1 : 2;
            for (int k = 0; k < companyCount; ++k) {
                SceneObject& companyObject = SceneObject::Create("Company" + std::to_string(k));
                companyObject.transform().SetParent(&cityObject.transform());
                Company& company = companyObject.AddComponent<Company>();
                company.id = k;
                company.main = main;
                company.current_city = &city;
                SceneObject& unload = SceneObject::Create("unload_point");
                unload.transform().SetParent(&companyObject.transform());
                company.unload_point = &unload;
                city.companies.emplace_back(&company);
            }
            main->cities.emplace_back(&city);
        }
        main->cities[0]->near_cities_dist_1 = {1, 2};
        main->cities[0]->near_cities_dist_2 = {3};
        home = main->cities[0]->companies[0].Get();
    }

    static std::vector<int> Destinations(const std::vector<Ref<Job>>& set)
    {
        std::vector<int> cities;
        for (const Ref<Job>& job : set) cities.push_back(job ? job->dest_city_id : -1);
        return cities;
    }

    Engine engine;
    MainGameplay* main = nullptr;
    Company* home = nullptr;
};

TEST_F(CompanyJobsTest, EverySetGoesToItsRingWithItsRewardsCargoAndType)
{
    home->GenerateAllJobs();
    EXPECT_EQ(Destinations(home->easy_jobs), (std::vector<int>{1, 2, 1, 2})) << "the first ring, k mod its length";
    EXPECT_EQ(Destinations(home->medium_jobs), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Destinations(home->hard_jobs), (std::vector<int>{4, 5, 6, -1})) << "outside the rings, in city order";
    for (const auto* set : {&home->special_jobs, &home->timed_jobs, &home->exploding_jobs}) {
        EXPECT_EQ(Destinations(*set), (std::vector<int>{1, 3, 3}));
    }

    struct SetRule {
        const std::vector<Ref<Job>>* set;
        Job::JobType type;
        int cargoMin, cargoMax; // inclusive
        std::vector<std::pair<int, int>> rewards; // per slot, half-open
    };
    const SetRule rules[] = {
        {&home->easy_jobs, Job::JobType::Regular, 0, 18, {{3500, 7500}}},
        {&home->medium_jobs, Job::JobType::Regular, 0, 18, {{7500, 15000}}},
        {&home->hard_jobs, Job::JobType::Regular, 0, 18, {{15000, 30000}}},
        {&home->special_jobs, Job::JobType::Special, 11, 13, {{4500, 9000}, {9000, 20000}, {20000, 35000}}},
        {&home->timed_jobs, Job::JobType::Timed, 15, 17, {{5000, 10000}, {10000, 22000}, {22000, 38000}}},
        {&home->exploding_jobs, Job::JobType::Explosive, 14, 19, {{5500, 12000}, {12000, 25000}, {25000, 40000}}},
    };
    for (const SetRule& rule : rules) {
        for (size_t s = 0; s < rule.set->size(); ++s) {
            const Job* job = (*rule.set)[s].Get();
            if (!job) continue;
            SCOPED_TRACE(job->Owner().name);
            EXPECT_EQ(job->job_type, rule.type);
            EXPECT_GE(job->job_cargo, rule.cargoMin);
            EXPECT_LE(job->job_cargo, rule.cargoMax);
            if (rule.type == Job::JobType::Explosive) {
                EXPECT_TRUE(job->job_cargo == 14 || job->job_cargo == 19);
            }
            const auto [low, high] = rule.rewards[std::min(s, rule.rewards.size() - 1)];
            EXPECT_GE(job->reward, low);
            EXPECT_LT(job->reward, high);
            EXPECT_EQ(job->company.Get(), home);
            EXPECT_EQ(job->Owner().Parent(), &home->Owner());
            const Company& destination = *main->cities[static_cast<size_t>(job->dest_city_id)]->companies[static_cast<size_t>(job->dest_company_id)];
            EXPECT_EQ(job->destination_transform.Get(), destination.unload_point.Get());
            if (job->dest_city_id == 3) {
                EXPECT_EQ(job->dest_company_id, 0) << "the only company";
            }
        }
    }
    EXPECT_EQ(home->hard_jobs[0]->Owner().name, "job 4 hard") << "named by the city's index";
    EXPECT_EQ(home->easy_jobs[2]->Owner().name, "job 2 easy");
    EXPECT_EQ(home->timed_jobs[1]->Owner().name, "job_timed_1");
}

TEST_F(CompanyJobsTest, ANewGenerationLeavesATakenJobWorking)
{
    home->GenerateAllJobs();
    Ref<Job> taken = home->easy_jobs[0];
    const int cargo = taken->job_cargo;
    home->GenerateAllJobs();
    engine.RunFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->job_cargo, cargo);
    EXPECT_NE(home->easy_jobs[0].Get(), taken.Get());
    EXPECT_EQ(home->Owner().Children().size(), 2u * (4 + 4 + 3 + 3 + 3 + 3) + 1) << "both generations' jobs and the unload point";
}

TEST_F(CompanyJobsTest, NamesOutsideTheTablesAreMissingOrEmpty)
{
    EXPECT_EQ(Company::GetCargoName(21), "MISSING");
    EXPECT_EQ(Company::GetCargoName(-1), "MISSING");
    home->company_name_id = 4;
    EXPECT_EQ(home->GetCompanyName(), "Lift Trans");
    home->company_name_id = 5;
    EXPECT_EQ(home->GetCompanyName(), "");
}

} // namespace
