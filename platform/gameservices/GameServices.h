#pragma once

#include "platform/engine/EngineModule.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The game-services platform of the current engine: the local user's sign-in, leaderboard
// scores, achievement progress and the platform's own achievements and leaderboards screens. No such service can be
// reached from here, so this is the local layer: sign-in answers at once (signed in unless
// sign-in is switched off), reported scores are kept in the order they came and the screen last
// asked for is remembered, all readable by tests. A real client can replace it behind the same calls.
class GameServices final : public EngineModule {
public:
    enum class Screen { None, Achievements, Leaderboards };

    struct Score {
        std::string leaderboard;
        long long value = 0;
    };

    struct Progress {
        std::string achievement;
        double percent = 0;
        bool operator==(const Progress&) const = default;
    };

    static GameServices& Current();

    // Signs the local user in and tells whether that worked.
    void SignIn(const std::function<void(bool signedIn)>& done);
    bool SignedIn() const { return signedIn_; }
    // No user can sign in while off (a device without the services' account).
    void SetSignInAvailable(bool available) { signInAvailable_ = available; }

    // Ignored unless signed in, as the service refuses it.
    void ReportScore(std::string_view leaderboard, long long value);
    // Refused (done(false), a line in the log) unless signed in and the id is not empty.
    void ReportProgress(std::string_view achievement, double percent, const std::function<void(bool accepted)>& done);
    void ShowAchievements();
    void ShowLeaderboards();

    const std::vector<Score>& ReportedScores() const { return scores_; }
    const std::vector<Progress>& ReportedProgress() const { return progress_; }
    Screen ShownScreen() const { return shown_; }

private:
    bool signInAvailable_ = true;
    bool signedIn_ = false;
    std::vector<Score> scores_;
    std::vector<Progress> progress_;
    Screen shown_ = Screen::None;
};
