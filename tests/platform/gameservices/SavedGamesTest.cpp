/*
 * Commits saved games through GameServices and reads them back, both in a data folder and in
 * memory. The helpers turn the callback interface into plain return values, and the tests then
 * compare the bytes, played time and description. A commit needs a signed-in user, saved games
 * switched on and a usable name. The data folder is static state, so the fixture resets it after
 * each test.
 */
#include "platform/engine/Engine.h"
#include "platform/gameservices/GameServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SavedGamesTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    SavedGamesTest() : folder_(fs::temp_directory_path() / ("saved-games-" + std::to_string(::getpid()))) {}
    ~SavedGamesTest() override
    {
        // Cleared before the files are removed, so that later tests do not inherit a folder that
        // is gone.
        GameServices::SetDataFolder({});
        fs::remove_all(folder_);
    }

    GameServices& SignedInWithSavedGames()
    {
        GameServices& services = GameServices::Current();
        services.SignIn(nullptr);
        services.EnableSavedGames(true);
        return services;
    }

    // Returns what the callback reported, or false if it did not run. The callback writes to a
    // local, so this relies on it being called before CommitSavedGame returns.
    bool Commit(std::string_view name, const std::vector<std::uint8_t>& data, long long ticks, std::string_view text)
    {
        bool written = false;
        GameServices::Current().CommitSavedGame(name, data, ticks, text, [&](bool ok) { written = ok; });
        return written;
    }

    // Depends on an immediate callback in the same way; an empty result means there was no save or
    // the read was refused.
    std::optional<GameServices::SavedGame> Read(std::string_view name)
    {
        std::optional<GameServices::SavedGame> read;
        GameServices::Current().ReadSavedGame(name, [&](std::optional<GameServices::SavedGame> save) { read = std::move(save); });
        return read;
    }

    fs::path folder_;
    Engine engine;
};

TEST_F(SavedGamesTest, ACommitIsKeptUnderTheDataFolderAndReadBackWhole)
{
    // Chosen before the commit, so that the save goes to disk and not just to memory.
    GameServices::SetDataFolder(folder_);
    SignedInWithSavedGames();
    // Bytes that a text reader would trip on: a line break, a zero, a high byte.
    const std::vector<std::uint8_t> data{0x00, '\n', 0xff, '1', '0', '\r'};
    ASSERT_TRUE(Commit("career", data, 123456789012LL, "Saved game at 2026-12-24 18:30:05"));
    EXPECT_TRUE(fs::exists(folder_ / "savedgames" / "career.sav"));

    const auto read = Read("career");
    ASSERT_TRUE(read.has_value());
    // The comparison covers length and content, so a lost zero byte or a converted line ending
    // would show.
    EXPECT_EQ(read->data, data);
    EXPECT_EQ(read->playedTimeTicks, 123456789012LL);
    EXPECT_EQ(read->description, "Saved game at 2026-12-24 18:30:05");

    // A second commit replaces the first.
    ASSERT_TRUE(Commit("career", {1, 2, 3}, 5, "again"));
    EXPECT_EQ(Read("career")->data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(Read("other").has_value());
}

TEST_F(SavedGamesTest, ThereIsNoCommitOrReadWithoutASignedInUserAndSavedGamesOn)
{
    GameServices& services = GameServices::Current();
    // Each step below removes one obstacle, so each refusal has a single cause. The test relies on
    // starting signed out with saved games off.
    EXPECT_FALSE(Commit("career", {1}, 0, "")) << "not signed in";
    services.SignIn(nullptr);
    EXPECT_FALSE(Commit("career", {1}, 0, "")) << "saved games are off";
    services.EnableSavedGames(true);
    EXPECT_FALSE(Commit("../escape", {1}, 0, "")) << "a name that is no file name";
    // An empty name is refused as well.
    EXPECT_FALSE(Commit("", {1}, 0, ""));
    EXPECT_TRUE(Commit("career", {1}, 0, "")) << "in memory without a data folder";
    // Looks at the stored save directly, without the callback.
    EXPECT_EQ(services.StoredSavedGame("career")->data, (std::vector<std::uint8_t>{1}));

    services.EnableSavedGames(false);
    EXPECT_FALSE(Read("career").has_value()) << "reads are refused too";
    // Switching saved games off blocks reading but does not delete what was stored.
    EXPECT_TRUE(services.StoredSavedGame("career").has_value());
}

} // namespace
