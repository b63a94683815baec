/*
 * Checks which milestones a career's stored totals make the game report to the local game
 * services. Most tests write totals through Level into an in-memory store, call DoAchievements and
 * read back the service's list of reports, which grows with each accepted one. Signing in has to
 * come first, because reports made without it are not recorded. The last test lets a drive's own
 * start-up do the reporting instead.
 */
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/ServicesConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/gameservices/GameServices.h"
#include "platform/resources/ContentRoots.h"
#include "platform/store/StoredSettings.h"
#include "tests/career/DriveLoopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The career's milestones against the local services layer, over a fresh store and the game's
// own configuration. Rows are numbered 1..16 as the configuration lists them.
class AchievementsTest : public ::testing::Test {
protected:
    Engine engine;

    AchievementsTest()
    {
        ContentRoots::Set({GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        SceneObject& game = SceneObject::Create("Main");
        // Switched off before the component is added, to keep the drive's own start-up out: these
        // tests call DoAchievements themselves.
        game.SetActive(false);
        main = &game.AddComponent<MainGameplay>();
        GameServices::Current().SignIn(nullptr);
    }

    // The rows reported since the last call, by their place in the configuration.
    std::vector<int> Reported()
    {
        // An id's row is its index plus one, so the first id gives 1. An id missing from a list of
        // 16 gives 17, which no expected list holds, so it shows up as a mismatch.
        const std::vector<std::string>& ids = ServicesConfig::Get()->achievements;
        std::vector<int> rows;
        const auto& progress = GameServices::Current().ReportedProgress();
        for (size_t i = seen; i < progress.size(); ++i) {
            EXPECT_EQ(progress[i].percent, 100.0);
            rows.push_back(static_cast<int>(std::find(ids.begin(), ids.end(), progress[i].achievement) - ids.begin()) + 1);
        }
        // The service's list is not cleared between calls; moving this mark on is what makes the
        // next call return new reports alone.
        seen = progress.size();
        return rows;
    }

    // Both ends count: Rows(2, 4) is 2, 3, 4. A first row below 1, or a last row before the first,
    // gives an empty list.
    static std::vector<int> Rows(int first, int last)
    {
        std::vector<int> rows;
        for (int row = first; row <= last && first > 0; ++row) rows.push_back(row);
        return rows;
    }

    MainGameplay* main = nullptr;
    size_t seen = 0;
};

struct TotalCase {
    const char* total;
    std::function<void()> store;
    std::vector<int> expected;
};

TEST_F(AchievementsTest, EachTotalReportsEveryThresholdItHasPassed)
{
    // Row 1 belongs to jobs, 2 to 7 to experience, 8 to 12 to time and 13 to 16 to distance. Jobs
    // and time count on reaching the threshold, so 3600 s is enough; experience and distance must
    // exceed it, so 1000 is not. Near 50000 a float moves in steps of about 0.004, so 50000.01
    // still lies above the threshold.
    const std::vector<TotalCase> cases = {
        {"jobs 0", [] { Level::SetTotalJobsDone(0); }, {}},
        {"jobs 1", [] { Level::SetTotalJobsDone(1); }, {1}},
        {"xp 1000", [] { Level::SetTotalXP(1000); }, {}},
        {"xp 1001", [] { Level::SetTotalXP(1001); }, Rows(2, 2)},
        {"xp 5001", [] { Level::SetTotalXP(5001); }, Rows(2, 3)},
        {"xp 15001", [] { Level::SetTotalXP(15001); }, Rows(2, 4)},
        {"xp 25001", [] { Level::SetTotalXP(25001); }, Rows(2, 5)},
        {"xp 50001", [] { Level::SetTotalXP(50001); }, Rows(2, 6)},
        {"xp 100001", [] { Level::SetTotalXP(100001); }, Rows(2, 7)},
        {"3599 s", [] { Level::SetTotalTime(3599); }, {}},
        {"3600 s", [] { Level::SetTotalTime(3600); }, Rows(8, 8)},
        {"18000 s", [] { Level::SetTotalTime(18000); }, Rows(8, 9)},
        {"36000 s", [] { Level::SetTotalTime(36000); }, Rows(8, 10)},
        {"86400 s", [] { Level::SetTotalTime(86400); }, Rows(8, 11)},
        {"180000 s", [] { Level::SetTotalTime(180000); }, Rows(8, 12)},
        {"1000 km", [] { Level::SetTotalDistance(1000); }, {}},
        {"1000.01 km", [] { Level::SetTotalDistance(1000.01f); }, Rows(13, 13)},
        {"5000.01 km", [] { Level::SetTotalDistance(5000.01f); }, Rows(13, 14)},
        {"10000.01 km", [] { Level::SetTotalDistance(10000.01f); }, Rows(13, 15)},
        {"50000.01 km", [] { Level::SetTotalDistance(50000.01f); }, Rows(13, 16)},
    };
    for (const TotalCase& c : cases) {
        // Each case needs an empty store: the job stored by the second case would otherwise add
        // row 1 to the cases after it.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        c.store();
        main->DoAchievements();
        EXPECT_EQ(Reported(), c.expected) << c.total;
    }
}

TEST_F(AchievementsTest, ANewCareerReportsNothingAndReachedMilestonesComeAgainEveryRun)
{
    main->DoAchievements();
    EXPECT_TRUE(Reported().empty());

    Level::SetTotalXP(120000);
    main->DoAchievements();
    EXPECT_EQ(Reported(), Rows(2, 7));
    main->DoAchievements();
    EXPECT_EQ(Reported(), Rows(2, 7)) << "nothing remembers what was reported";
}

TEST_F(AchievementsTest, WithoutSignInNothingIsRecordedAndTheServiceSaysNo)
{
    Level::SetTotalJobsDone(3);
    GameServices::Current().SetSignInAvailable(false);
    // The constructor has already signed in, so a second, refused attempt is needed to leave the
    // service signed out.
    GameServices::Current().SignIn(nullptr);
    // Starts as true so that a callback that never ran would fail the check as well. The answer is
    // read right after the call, so it must arrive before ReportProgress returns.
    bool answer = true;
    GameServices::Current().ReportProgress("achievement_first_delivery", 100, [&](bool accepted) { answer = accepted; });
    EXPECT_FALSE(answer);
    main->DoAchievements();
    EXPECT_TRUE(GameServices::Current().ReportedProgress().empty());
}

TEST_F(AchievementsTest, AnEmptyIdIsRefused)
{
    // The fixture is signed in here, so the refusal comes from the empty id alone.
    bool answer = true;
    GameServices::Current().ReportProgress("", 100, [&](bool accepted) { answer = accepted; });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(GameServices::Current().ReportedProgress().empty());
}

TEST_F(AchievementsTest, AShortConfigurationReportsTheRowsItHasAndSaysSoOnce)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "achievements-short-config";
    std::filesystem::create_directories(root / "resources/Settings");
    std::string list;
    for (int row = 1; row <= 15; ++row) list += (row > 1 ? ", " : "") + ("\"row" + std::to_string(row) + "\"");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything reads it.
    std::ofstream(root / "resources/Settings/ServicesConfig.json")
        << R"({"type": "ServicesConfig", "fields": {"achievements": [)" << list << "]}}";
    // The short configuration's folder stands first and is the one used; the game's content
    // follows for everything else.
    ContentRoots::Set({root, GAME_CONTENT_DIR});

    // 60000 km passes all four distance thresholds, rows 13 to 16, but the list ends at row 15.
    Level::SetTotalDistance(60000);
    ScopedLogCapture log;
    main->DoAchievements();
    std::vector<std::string> reported;
    for (const auto& progress : GameServices::Current().ReportedProgress()) reported.push_back(progress.achievement);
    EXPECT_EQ(reported, (std::vector<std::string>{"row13", "row14", "row15"}));
    EXPECT_TRUE(log.Contains("15 of 16 achievements"));
    // The first and last places of the word are the same only if it occurs once; the check above
    // rules out that it is absent.
    EXPECT_EQ(log.Text().find("achievements"), log.Text().rfind("achievements")) << "one line, not one per row";
    std::filesystem::remove_all(root);
}

TEST_F(AchievementsTest, TheGameConfigurationNamesSixteenDistinctIds)
{
    const std::vector<std::string>& ids = ServicesConfig::Get()->achievements;
    ASSERT_EQ(ids.size(), 16u);
    // A set drops repeats, so 16 entries mean 16 different ids. With a repeated id, Reported()
    // would give the first of its rows for both.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 16u);
    for (const std::string& id : ids) EXPECT_FALSE(id.empty());
}

// A drive over a career that has played an hour and earned 1001 experience reports both before
// the drive's first frame.
using AchievementsDriveTest = DriveLoopTest;

TEST_F(AchievementsDriveTest, TheDriveStartUpReportsTheStoredMilestones)
{
    Level::SetTotalTime(3600);
    Level::SetTotalXP(1001);
    Load();
    // Signing in after the load and before the first frame is early enough, since the start-up
    // reports within RunFrame.
    GameServices::Current().SignIn(nullptr);
    RunFrame();
    const std::vector<std::string>& ids = ServicesConfig::Get()->achievements;
    std::vector<std::string> reported;
    for (const auto& progress : GameServices::Current().ReportedProgress()) reported.push_back(progress.achievement);
    // Indexes are one below the rows: 1001 experience is row 2 and 3600 s is row 8. The order is
    // that of the rows, not the order in which the totals were stored.
    EXPECT_EQ(reported, (std::vector<std::string>{ids[1], ids[7]}));
}

} // namespace
