// The built game, run as a player would from outside: `--headless --scene Gameplay --script FILE`
// against the real content, on a store of its own in a fresh folder.
#include "career/Level.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the shell could not be started or a signal ended the game, so neither
// case can pass for the 0, 1 or 2 the tests expect.
struct GameRun {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Each test gets a folder named after the process id and the test, so runs side by side don't
// share a store. The settings are global to the process: the constructor fills the store's file
// and lets go of it, the game then works on that file as a separate process, and OpenTheStore
// reads back what it left.
class AppScriptTest : public ::testing::Test {
protected:
    AppScriptTest()
        : folder_(fs::temp_directory_path() /
                  ("app-script-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Process ids come round again, so a folder left by an earlier run could bear this name
        // and bring its old store along.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
        // A returning player's choice of driving mode, so the first-drive prompt leaves the HUD shown.
        EXPECT_TRUE(StoredSettings::OpenFile(folder_ / "data"));
        Level::SetSetDrivingPopup(1);
        StoredSettings::UseInMemory();
    }
    ~AppScriptTest() override
    {
        // A test that called OpenTheStore still has its settings on the file, so they go back to
        // memory before the folder under them is deleted.
        StoredSettings::UseInMemory();
        fs::remove_all(folder_);
    }

    fs::path WriteScript(const std::string& text)
    {
        const fs::path file = folder_ / "drive.json";
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the game is started with the path.
        std::ofstream(file) << text;
        return file;
    }

    GameRun RunGame(const fs::path& script)
    {
        // The shell splits this line, hence the quotes around each path: a space in the temp
        // folder would otherwise cut an argument in two. 2>&1 folds stderr into the one stream
        // popen can read.
        const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless --scene Gameplay --data-dir '" +
                                    (folder_ / "data").string() + "' --script '" + script.string() + "' 2>&1";
        GameRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        // Reading on to the end also keeps the game from blocking on a full pipe, which would
        // leave pclose waiting for it without end.
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, read);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // The store the run left behind.
    void OpenTheStore() { ASSERT_TRUE(StoredSettings::OpenFile(folder_ / "data")); }

    fs::path folder_;
};

TEST_F(AppScriptTest, HoldingWTheSpeedPassesTwentyAndTheQuitSavesTheDrive)
{
    const fs::path script = WriteScript(R"({"steps": [
        {"expect": {"log": "drive started"}, "within": 10},
        {"hold": "w", "seconds": 30},
        {"expect": {"label": "HUD/Dashboard/Speed", "above": 20}, "within": 15}
    ]})");
    const GameRun run = RunGame(script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(script.string() + ": passed (3 steps)"), std::string::npos) << run.output;
    // The script's end quit the game, and the quit saved the drive where the truck had got to.
    EXPECT_NE(run.output.find("the game quits: saving the drive"), std::string::npos) << run.output;
    // The checks below read through the current store, so the file must be opened first. A failed
    // ASSERT in the helper leaves only the helper, and the test goes on.
    OpenTheStore();
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_TRUE(StoredSettings::Current().HasKey("vehicle_pos_x"));
    EXPECT_GT(Level::GetTotalDistance(), 0.0f);
}

TEST_F(AppScriptTest, AFailingExpectationExitsWithOneAndSaysWhichStepAndWhy)
{
    const fs::path script = WriteScript(R"({"steps": [
        {"expect": {"log": "drive started"}, "within": 10},
        {"hold": "w", "seconds": 30},
        {"expect": {"label": "HUD/Dashboard/Speed", "above": 500}, "within": 3},
        {"wait": 1}
    ]})");
    const GameRun run = RunGame(script);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string failed = script.string() +
                               ":4: step 3 {\"expect\":{\"label\":\"HUD/Dashboard/Speed\",\"above\":500},\"within\":3} failed: "
                               "label 'HUD/Dashboard/Speed' reads \"";
    EXPECT_NE(run.output.find(failed), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("not above 500 within 3 s"), std::string::npos) << run.output;
}

TEST_F(AppScriptTest, AMistakeInTheScriptExitsWithTwoBeforeTheGameStarts)
{
    const fs::path script = WriteScript("{\"steps\": [\n  {\"wait\": 1},\n  {\"jump\": 2}\n]}");
    const GameRun run = RunGame(script);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(script.string() + ": step 2 (line 3) {\"jump\":2}: has 'jump' where a step kind should be"),
              std::string::npos)
        << run.output;
    // Exit code 2 alone would not show when the mistake was found; the missing scene line shows
    // that no scene had loaded by then.
    EXPECT_EQ(run.output.find("scene 'Gameplay' loaded"), std::string::npos) << run.output;
}

} // namespace
