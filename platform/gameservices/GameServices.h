#pragma once

#include "platform/engine/EngineModule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game-services platform of the current engine: the local user's sign-in, leaderboard
// scores, achievement progress and the platform's own achievements and leaderboards screens. No such service can be
// reached from here, so this is the local layer: sign-in answers at once (signed in unless
// sign-in is switched off), reported scores are kept in the order they came and the screen last
// asked for is remembered, and saved games are kept under the data folder (or in memory without
// one), all readable by tests. A real client can replace it behind the same calls.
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

    // One saved game as the service keeps it: its bytes and the metadata of its last commit.
    struct SavedGame {
        std::vector<std::uint8_t> data;
        long long playedTimeTicks = 0; // 100 ns ticks
        std::string description;
    };

    static GameServices& Current();

    // Where saved games are kept: "<folder>/savedgames/<name>.sav". Process-wide, set by the app
    // beside the stored settings; empty keeps them in memory only.
    static void SetDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& DataFolder();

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

    // The client's saved-games configuration; commits and reads are refused while it is off.
    void EnableSavedGames(bool enabled) { savedGamesEnabled_ = enabled; }
    bool SavedGamesEnabled() const { return savedGamesEnabled_; }
    // Writes the bytes as the saved game `name` (letters, digits, '_' and '-') with the metadata
    // update; refused unless signed in with saved games on. `done` hears whether it was kept.
    void CommitSavedGame(std::string_view name, const std::vector<std::uint8_t>& data, long long playedTimeTicks,
                         std::string_view description, const std::function<void(bool written)>& done);
    // The saved game's bytes, or none (refused, or nothing saved under that name).
    void ReadSavedGame(std::string_view name, const std::function<void(std::optional<SavedGame>)>& done);
    // What is kept under the name, read past the refusals. Tests only.
    std::optional<SavedGame> StoredSavedGame(std::string_view name) const;

    const std::vector<Score>& ReportedScores() const { return scores_; }
    const std::vector<Progress>& ReportedProgress() const { return progress_; }
    Screen ShownScreen() const { return shown_; }

private:
    bool signInAvailable_ = true;
    bool signedIn_ = false;
    std::vector<Score> scores_;
    std::vector<Progress> progress_;
    Screen shown_ = Screen::None;
    bool savedGamesEnabled_ = false;
    std::map<std::string, SavedGame, std::less<>> memorySaves_; // without a data folder
};
