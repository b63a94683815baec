#include "platform/gameservices/GameServices.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

GameServices& GameServices::Current() { return Engine::Current().Module<GameServices>(); }

void GameServices::SignIn(const std::function<void(bool signedIn)>& done)
{
    signedIn_ = signInAvailable_;
    if (!signedIn_) Log::Info("game services: the local user could not sign in");
    if (done) done(signedIn_);
}

void GameServices::ReportScore(std::string_view leaderboard, long long value)
{
    if (!signedIn_) {
        Log::Warning("game services: score for '", leaderboard, "' refused, no user signed in");
        return;
    }
    scores_.push_back({std::string(leaderboard), value});
}

void GameServices::ReportProgress(std::string_view achievement, double percent,
                                  const std::function<void(bool accepted)>& done)
{
    const bool accepted = signedIn_ && !achievement.empty();
    if (!signedIn_) Log::Warning("game services: progress for '", achievement, "' refused, no user signed in");
    else if (achievement.empty()) Log::Warning("game services: progress without an achievement id refused");
    if (accepted) progress_.push_back({std::string(achievement), percent});
    if (done) done(accepted);
}

void GameServices::ShowAchievements()
{
    if (signedIn_) shown_ = Screen::Achievements;
}

void GameServices::ShowLeaderboards()
{
    if (signedIn_) shown_ = Screen::Leaderboards;
}
