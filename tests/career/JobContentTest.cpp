// The job economy on the game's own content: the generated cities, the board's rows asset and
// the cargo texts.
#include "DriveStartFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/JobsData.h"

#include "platform/engine/Field.h"
#include "platform/engine/Random.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CsvReader.h"
#include "platform/ui/Localisation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Reads the bytes as they are, with no translation of line ends. A file that cannot be opened
// gives an empty string and no error of its own.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks the name up in the enum's registered names. An unregistered enum and an unknown name both
// give -1, so a misspelt name in the table shows up as a failed comparison.
template <class E> int EnumValue(const std::string& name)
{
    const auto* names = EnumRegistry::Find(typeid(E));
    if (!names) return -1;
    for (const auto& [candidate, value] : *names) {
        if (candidate == name) return value;
    }
    return -1;
}

class GameplayJobsTest : public DriveStartTest {};

TEST_F(GameplayJobsTest, EveryCompanyOfEveryCityGeneratesItsFullSets)
{
    MainGameplay& main = Load();
    // Job generation draws random numbers; a fixed seed makes a failure repeatable.
    Random::Seed(108);
    ASSERT_FALSE(main.cities.empty());
    size_t companies = 0;
    for (const Ref<City>& city : main.cities) {
        ASSERT_TRUE(city);
        for (const Ref<Company>& company : city->companies) {
            ASSERT_TRUE(company);
            SCOPED_TRACE("city " + std::to_string(city->id) + ", company " + std::to_string(company->id));
            // Generates the sets here, under the seed above, so the checks below look at these
            // jobs and not at ones made earlier.
            company->GenerateAllJobs();
            ++companies;
            // Points at the company's list and is filled after the generation. The sizes add up to
            // 21 jobs per company, one for each row of the board.
            struct Set {
                const std::vector<Ref<Job>>* jobs;
                size_t size;
            };
            for (const Set set : {Set{&company->easy_jobs, 4}, Set{&company->medium_jobs, 4}, Set{&company->hard_jobs, 4},
                                  Set{&company->special_jobs, 3}, Set{&company->timed_jobs, 3},
                                  Set{&company->exploding_jobs, 3}}) {
                ASSERT_EQ(set.jobs->size(), set.size);
                for (const Ref<Job>& job : *set.jobs) {
                    ASSERT_TRUE(job) << "every slot offers a job";
                    // The range is asserted before the id is used as an index further down. A bad
                    // id then ends the test and does not read outside the list.
                    ASSERT_GE(job->dest_city_id, 0);
                    ASSERT_LT(job->dest_city_id, static_cast<int>(main.cities.size()));
                    EXPECT_NE(job->dest_city_id, city->id) << job->Owner().name;
                    const City& destination = *main.cities[static_cast<size_t>(job->dest_city_id)];
                    ASSERT_LT(job->dest_company_id, static_cast<int>(destination.companies.size()));
                    const Company& target = *destination.companies[static_cast<size_t>(job->dest_company_id)];
                    // Checked apart from the next line, where two null pointers would count as
                    // equal.
                    EXPECT_NE(job->destination_transform.Get(), nullptr) << job->Owner().name;
                    EXPECT_EQ(job->destination_transform.Get(), target.unload_point.Get()) << job->Owner().name;
                }
            }
        }
    }
    EXPECT_GT(companies, main.cities.size()) << "several companies a city";
}

class JobContentFilesTest : public ::testing::Test {
protected:
    // The content roots are shared by the whole process. The destructor clears them again, so a
    // later test does not find content it did not ask for.
    JobContentFilesTest() { ContentRoots::Set({GAME_CONTENT_DIR}); }
    ~JobContentFilesTest() override { ContentRoots::Set({}); }

    Engine engine;
};

TEST_F(JobContentFilesTest, TheBoardRowsAssetHoldsTheBoardTableRowForRow)
{
    auto* asset = Resources::Load<JobsData>("ScriptableObjects/Jobs Data");
    ASSERT_NE(asset, nullptr);
    // Loading the asset must also make it the shared instance, because Instance() is expected to
    // return this very object.
    EXPECT_EQ(JobsData::Instance(), asset);
    const Json table = Json::parse(ReadText(std::filesystem::path(GAME_CONTENT_DIR) / "data" / "jobs_board.json"));
    const Json& rows = table["ui_jobs"];
    ASSERT_EQ(asset->ui_jobs.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The table stores names and the asset stores enum values, so the name is translated
        // before comparing.
        EXPECT_EQ(static_cast<int>(asset->ui_jobs[i].job_type), EnumValue<Job::JobType>(rows[i]["job_type"])) << "row " << i;
        EXPECT_EQ(static_cast<int>(asset->ui_jobs[i].job_difficulty),
                  EnumValue<Job::JobDifficulty>(rows[i]["job_difficulty"]))
            << "row " << i;
    }
}

TEST_F(JobContentFilesTest, EveryCargoHasItsNameInAllFiveLanguages)
{
    // Every cell of the cargo rows is filled: an empty one would silently show the English text.
    const std::set<std::string> cargoKeys{"Barrels", "Containers", "Flatbed",   "Tanker",     "Grain",  "Plain",
                                          "Soda",    "Soap",       "Electronics", "Cars",      "Logs",   "Cement",
                                          "Generator", "Train",    "Gas Tanker", "Trucks",     "Fire Truck", "Boat",
                                          "Oil Tanker", "Pizza"};
    // Collected over the whole folder, so the cargo rows may be spread over several files. The
    // comparison at the end finds a key that is in none of them.
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GAME_CONTENT_DIR) / "lang")) {
        if (entry.path().extension() != ".csv") continue;
        std::vector<ui::CsvReader::Row> rows;
        std::string error;
        ASSERT_TRUE(ui::CsvReader::Parse(ReadText(entry.path()), rows, error)) << error;
        ASSERT_FALSE(rows.empty());
        // The first row is the header, and it has to name each known language even in a file that
        // holds no cargo.
        for (const std::string_view language : ui::Localisation::KnownLanguages) {
            EXPECT_NE(std::find(rows.front().begin(), rows.front().end(), language), rows.front().end())
                << entry.path() << " lacks " << language;
        }
        for (size_t r = 1; r < rows.size(); ++r) {
            if (!cargoKeys.contains(rows[r].front())) continue;
            found.insert(rows[r].front());
            // A row shorter than the header has no empty cell to find, so its length is checked as
            // well.
            EXPECT_EQ(rows[r].size(), rows.front().size()) << rows[r].front();
            for (const std::string& cell : rows[r]) EXPECT_FALSE(cell.empty()) << rows[r].front();
        }
    }
    EXPECT_EQ(found, cargoKeys);

    // Through the game's lookup: 9 and 16 are one cargo, the other nineteen all differ.
    for (const std::string_view language : ui::Localisation::KnownLanguages) {
        ASSERT_TRUE(ui::Localisation::Current().SetLanguage(language));
        std::set<std::string> names;
        for (int cargo = 0; cargo <= 20; ++cargo) names.insert(Company::GetCargoName(cargo));
        // Ids 0 to 20 are 21 cargoes, and the one shared name leaves 20. Another pair with the
        // same name, or two ids falling back to one placeholder, would bring the count below 20.
        EXPECT_EQ(names.size(), 20u) << language;
        EXPECT_EQ(Company::GetCargoName(9), Company::GetCargoName(16)) << language;
    }
}

} // namespace
