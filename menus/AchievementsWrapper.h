#pragma once

#include "platform/engine/Component.h"

#include <string>

// The game-services platform's achievements and leaderboards, for the scenes' objects and the
// HUD's buttons alike: nothing of its own is kept, so the operations belong to the class.
class AchievementsWrapper : public Component {
public:
    // Signs in, then opens the platform's screen; a failed sign-in opens nothing.
    static void ShowAchievements();
    static void ShowScores();
    static void UnlockAchievement(const std::string& ach_id);
    // Signs in, then reports the career's five totals, each to its own leaderboard.
    static void SubmitScores();

    // Whole hours for the leaderboard, by the factor the boards have always been fed with (a
    // little under 1/3600, so 3600 s is 0 hours).
    static long long HoursPlayed(int seconds) { return static_cast<long long>(seconds * 0.0002777); }
};
