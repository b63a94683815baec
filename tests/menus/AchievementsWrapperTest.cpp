// The achievements and leaderboards of the game services: the screens and the scores go only to
// a signed-in player, and the five totals reach their boards in order.
#include "MainMenuFixture.h"

#include "menus/AchievementsWrapper.h"
#include "platform/gameservices/GameServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AchievementsWrapperTest : public MainMenuFixture {};

TEST_F(AchievementsWrapperTest, WithoutSignInNoScreenOpensAndNoScoreOrProgressIsReported)
{
    GameServices& services = GameServices::Current();
    // The next test leaves this line out and its calls go through, so the fixture starts with
    // sign-in possible.
    services.SetSignInAvailable(false);
    AchievementsWrapper::ShowAchievements();
    AchievementsWrapper::ShowScores();
    AchievementsWrapper::SubmitScores();
    AchievementsWrapper::UnlockAchievement("achievement_first_delivery");
    EXPECT_EQ(services.ShownScreen(), GameServices::Screen::None);
    EXPECT_TRUE(services.ReportedScores().empty());
    EXPECT_TRUE(services.ReportedProgress().empty());
}

TEST_F(AchievementsWrapperTest, SignedInTheScreensOpenAndAnAchievementIsReportedWhole)
{
    GameServices& services = GameServices::Current();
    AchievementsWrapper::ShowAchievements();
    EXPECT_EQ(services.ShownScreen(), GameServices::Screen::Achievements);
    AchievementsWrapper::ShowScores();
    EXPECT_EQ(services.ShownScreen(), GameServices::Screen::Leaderboards);
    AchievementsWrapper::UnlockAchievement("achievement_hours_1");
    // One unlock makes one entry at 100, with no steps of partial progress before it.
    EXPECT_EQ(services.ReportedProgress(), (std::vector<GameServices::Progress>{{"achievement_hours_1", 100}}));
}

TEST_F(AchievementsWrapperTest, TheFiveTotalsGoToTheirBoardsInOrderWithHoursCutDown)
{
    struct Case {
        int seconds;
        long long hours;
    };
    // The reported hours stay one below the full hours played, but not below zero: 7202 s holds
    // two full hours and gives 1, 36004 s holds ten and gives 9, while 3600 and 3601 both give 0.
    for (const Case c : {Case{0, 0}, Case{3600, 0}, Case{3601, 0}, Case{7202, 1}, Case{36004, 9}}) {
        SCOPED_TRACE(c.seconds);
        MenuWorld one;
        StoredSettings::UseInMemory();
        Level::SetTotalXP(4500);
        Level::SetMoney(12000);
        Level::SetTotalTime(c.seconds);
        Level::SetTotalDistance(1234.9f);
        Level::SetTotalJobsDone(7);
        AchievementsWrapper::SubmitScores();
        const std::vector<GameServices::Score>& scores = GameServices::Current().ReportedScores();
        // Exactly five, so scores left over from an earlier row would fail here too. The assertion
        // also guards the indexing in the loop below.
        ASSERT_EQ(scores.size(), 5u);
        const ServicesConfig& config = *one.config;
        const std::vector<std::string> boards{config.leaderboard_xp, config.leaderboard_money, config.leaderboard_hours,
                                              config.leaderboard_distance, config.leaderboard_jobs};
        // Listed in the order of the boards above, since the two are compared by index. The
        // distance of 1234.9 is cut to 1234, not rounded to 1235.
        const std::vector<long long> values{4500, 12000, c.hours, 1234, 7};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(scores[i].leaderboard, boards[i]) << i;
            EXPECT_EQ(scores[i].value, values[i]) << i;
        }
    }
}

} // namespace
