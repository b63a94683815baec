/*
 * Opens the platform's achievement and leaderboard screens and reports career progress. The
 * screens and the score totals wait for a sign-in and continue in its callback, while an unlock is
 * reported directly.
 */
#include "menus/AchievementsWrapper.h"

#include "career/Level.h"
#include "menus/ServicesConfig.h"
#include "platform/engine/ComponentType.h"
#include "platform/gameservices/GameServices.h"

REGISTER_COMPONENT(AchievementsWrapper)

void AchievementsWrapper::ShowAchievements()
{
    GameServices& services = GameServices::Current();
    services.SignIn([&services](bool signedIn) {
        if (signedIn) services.ShowAchievements();
    });
}

void AchievementsWrapper::ShowScores()
{
    GameServices& services = GameServices::Current();
    services.SignIn([&services](bool signedIn) {
        if (signedIn) services.ShowLeaderboards();
    });
}

void AchievementsWrapper::UnlockAchievement(const std::string& ach_id)
{
    GameServices::Current().ReportProgress(ach_id, 100, nullptr);
}

void AchievementsWrapper::SubmitScores()
{
    const ServicesConfig* config = ServicesConfig::Get();
    // Without a config there are no leaderboard ids, so no sign-in is started.
    if (!config) return;
    GameServices& services = GameServices::Current();
    // The totals are read inside the callback, so they are the values at the time the sign-in
    // completes. The config is captured as a pointer and must live until then.
    services.SignIn([&services, config](bool signedIn) {
        if (!signedIn) return;
        services.ReportScore(config->leaderboard_xp, Level::GetTotalXP());
        services.ReportScore(config->leaderboard_money, Level::GetMoney());
        // The hours are cut, not rounded: 7200 s * 0.0002777 is 1.9994, reported as 1.
        services.ReportScore(config->leaderboard_hours, HoursPlayed(Level::GetTotalTime()));
        services.ReportScore(config->leaderboard_distance, static_cast<long long>(Level::GetTotalDistance()));
        services.ReportScore(config->leaderboard_jobs, Level::GetTotalJobsDone());
    });
}
