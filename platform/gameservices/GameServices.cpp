/*
 * Keeps the local user's reports in member lists and saved games either in files or in a map, and
 * answers callbacks before the call that took them returns. SignIn comes first: until it succeeds,
 * reports, screens, commits and reads are turned away, and saved games must be enabled as well.
 * Commits and reads both branch on whether Folder() is empty, so one setting picks the store for
 * both directions. WriteSaveFile and ReadSaveFile share one layout and must change together.
 */
#include "platform/gameservices/GameServices.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

GameServices& GameServices::Current() { return Engine::Current().Module<GameServices>(); }

void GameServices::SignIn(const std::function<void(bool signedIn)>& done)
{
    // Copied at each call, so switching sign-in off takes effect only at the next SignIn, which
    // then signs the user out.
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
    // Decided once so that the list and the answer to done agree. The percent is stored as given,
    // and repeated reports add entries instead of replacing the earlier one.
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

namespace {

std::filesystem::path& Folder()
{
    // Built on the first call, so the folder can be set before the module exists.
    static std::filesystem::path folder;
    return folder;
}

bool IsSavedGameName(std::string_view name)
{
    // Without dots and slashes a name can't lead out of the savedgames folder: "slot_1" passes,
    // while "../slot" and a name of 65 characters do not.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

std::filesystem::path SaveFile(std::string_view name)
{
    return Folder() / "savedgames" / (std::string(name) + ".sav");
}

// The file: a line with the played ticks, a line with the description, then the bytes.
bool WriteSaveFile(const std::filesystem::path& file, const GameServices::SavedGame& save)
{
    std::error_code ignored;
    // A folder that can't be made needs no handling here: the stream below then fails to open and
    // the write returns false.
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Written aside and renamed, so a crash mid-write keeps the last whole save.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        std::string description = save.description;
        // A line break inside the description would push its tail into the data when the file is
        // read back, so it becomes a space.
        std::replace(description.begin(), description.end(), '\n', ' ');
        out << save.playedTimeTicks << '\n' << description << '\n';
        out.write(reinterpret_cast<const char*>(save.data.data()), static_cast<std::streamsize>(save.data.size()));
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

std::optional<GameServices::SavedGame> ReadSaveFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    GameServices::SavedGame save;
    std::string ticks;
    if (!std::getline(in, ticks) || !std::getline(in, save.description)) return std::nullopt;
    const auto [end, error] = std::from_chars(ticks.data(), ticks.data() + ticks.size(), save.playedTimeTicks);
    // The number must fill its whole line: "12x" parses as 12 but stops at the x, so the file is
    // refused, as it is for an empty or overflowing number.
    if (error != std::errc{} || end != ticks.data() + ticks.size()) return std::nullopt;
    save.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return save;
}

} // namespace

// Existing saves are not moved: after a change, later commits and reads look only in the new
// place.
void GameServices::SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

const std::filesystem::path& GameServices::DataFolder() { return Folder(); }

void GameServices::CommitSavedGame(std::string_view name, const std::vector<std::uint8_t>& data, long long playedTimeTicks,
                                   std::string_view description, const std::function<void(bool written)>& done)
{
    bool written = false;
    if (!signedIn_ || !savedGamesEnabled_) {
        Log::Warning("game services: saved game '", name, "' refused, ", signedIn_ ? "saved games are off" : "no user signed in");
    } else if (!IsSavedGameName(name)) {
        Log::Warning("game services: '", name, "' is no saved game's name");
    } else {
        SavedGame save{data, playedTimeTicks, std::string(description)};
        if (Folder().empty()) {
            memorySaves_[std::string(name)] = std::move(save);
            written = true;
        } else {
            written = WriteSaveFile(SaveFile(name), save);
            if (!written) Log::Error("game services: saved game '", name, "' can't be written to ", SaveFile(name).string());
        }
    }
    if (done) done(written);
}

void GameServices::ReadSavedGame(std::string_view name, const std::function<void(std::optional<SavedGame>)>& done)
{
    std::optional<SavedGame> save;
    if (!signedIn_ || !savedGamesEnabled_) {
        Log::Warning("game services: reading saved game '", name, "' refused");
    } else {
        save = StoredSavedGame(name);
    }
    if (done) done(std::move(save));
}

std::optional<GameServices::SavedGame> GameServices::StoredSavedGame(std::string_view name) const
{
    // Checked here because ReadSavedGame passes the name on unchecked; a bad name reads the same
    // as a missing save.
    if (!IsSavedGameName(name)) return std::nullopt;
    if (Folder().empty()) {
        const auto found = memorySaves_.find(name);
        if (found == memorySaves_.end()) return std::nullopt;
        return found->second;
    }
    return ReadSaveFile(SaveFile(name));
}
