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

void GameServices::ShowAchievements()
{
    if (signedIn_) shown_ = Screen::Achievements;
}

void GameServices::ShowLeaderboards()
{
    if (signedIn_) shown_ = Screen::Leaderboards;
}
