// Two players on one game server, as two built games run by scripts against the real master and
// game server: each joins by typed address, sees the other's truck appear and move as the other
// drives, reads the other's chat and takes the server's time and weather; when one game ends the
// other says so and takes its truck away.
#include "career/Level.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every time and weather of the server that the drive took.
std::set<std::string> ServerTimes(const std::string& log)
{
    std::set<std::string> times;
    const std::regex line("server play: the server's time ([0-9]+:[0-9]+, weather [0-9]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) times.insert((*it)[1]);
    return times;
}

// From the main menu into a drive on the server at the address: the multiplayer button, the
// servers button, the address typed into its field and taken with Return, and the join button. Panels slide open and
// typed text arrives a frame later, hence the waits.
std::string IntoTheDrive(const std::string& address)
{
    return R"(
    {"expect": {"activeScene": "MainMenu"}, "within": 20},
    {"wait": 3},
    {"tap": "btn_multiplayer", "within": 5},
    {"wait": 1.5},
    {"tap": "btn_servers", "within": 5},
    {"wait": 1.5},
    {"tap": "Canvas/Panel_Multiplayer_Rooms/Address", "within": 5},
    {"wait": 0.5},
    {"type": ")" + address + R"("},
    {"wait": 0.5},
    {"hold": "return", "seconds": 0.1},
    {"wait": 0.5},
    {"tap": "btn_join", "within": 5},
    {"expect": {"log": "drive started"}, "within": 60},)";
}

// The chat panel opened by its HUD button, a line typed and sent. The lines keep clear of the
// driving keys' letters, in case a typed letter also reaches the drive.
std::string Say(const std::string& text)
{
    return R"(
    {"tap": "btn_cb_radio", "within": 10},
    {"wait": 1},
    {"tap": "HUD/Panels/Panel_Multiplayer/ChatInput", "within": 5},
    {"wait": 0.5},
    {"type": ")" + text + R"("},
    {"wait": 0.5},
    {"tap": "HUD/Panels/Panel_Multiplayer/ChatSend", "within": 5},
    {"wait": 0.5},
    {"tap": "btn_cb_radio", "within": 5},
    {"wait": 1},)";
}

TEST(ServerPlayTwoGames, EachSeesTheOthersTruckAndChatTheServersSkyAndTheOtherLeaving)
{
    const fs::path folder = fs::temp_directory_path() / ("server-play-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ServerProcess master(MASTERSERVER_EXECUTABLE);
    ASSERT_NE(master.Port(), 0) << "the master server did not start";
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.Port());
    ServerProcess game(GAMESERVER_EXECUTABLE, {"--name", "Highway", "--master", masterAddress, "--start-hour", "6",
                                               "--clock-rate", "60", "--weather-interval", "3"});
    ASSERT_NE(game.Port(), 0) << "the game server did not start";
    const std::string address = "127.0.0.1:" + std::to_string(game.Port());
    const std::vector<std::string> services = {"--master-server", masterAddress};

    // Ana drives off the start before Joey comes: a truck made where the other's stands would
    // throw the other's truck away.
    const std::string anaScript = R"({"steps": [)" + IntoTheDrive(address) + R"(
    {"hold": "w", "seconds": 6},
    {"expect": {"log": "server play: Joey connected!"}, "within": 120},
    {"hold": "w", "seconds": 3},
    {"wait": 4},)" + Say("yo Bud") + R"(
    {"expect": {"log": "server play: chat Joey: good day"}, "within": 60},
    {"wait": 12}
]})";
    const std::string joeyScript = R"({"steps": [)" + IntoTheDrive(address) + R"(
    {"expect": {"log": "server play: Ana connected!"}, "within": 20},
    {"wait": 2},)" + Say("good day") + R"(
    {"expect": {"log": "server play: chat Ana: yo Bud"}, "within": 60},
    {"hold": "w", "seconds": 3},
    {"expect": {"log": "server play: Ana disconnected!"}, "within": 90},
    {"wait": 2}
]})";

    GameProcess ana(folder / "ana", anaScript, services, [] { Level::SetMPUsername("Ana"); });
    ASSERT_TRUE(ana.Started());
    ASSERT_TRUE(ana.WaitForLog("drive started", 120s)) << ana.Log();
    std::this_thread::sleep_for(6s);
    GameProcess joey(folder / "joey", joeyScript, services, [] { Level::SetMPUsername("Joey"); });
    ASSERT_TRUE(joey.Started());

    const std::optional<int> anaExit = ana.WaitForExit(240s);
    const std::optional<int> joeyExit = joey.WaitForExit(90s);
    const std::string anaLog = ana.Log(), joeyLog = joey.Log();
    ana.Stop();
    joey.Stop();
    EXPECT_EQ(anaExit, 0) << anaLog;
    EXPECT_EQ(joeyExit, 0) << joeyLog;

    // Ana quits first: each game logs where both trucks stand at that moment.
    const auto anaOwn = PlaceInLog(anaLog, "server play", "the game ends", "own truck");
    const auto anaSeesJoey = PlaceInLog(anaLog, "server play", "the game ends", "truck of Joey");
    const auto joeySeesAna = PlaceInLog(joeyLog, "server play", "Ana leaves", "truck of Ana");
    const auto joeyOwn = PlaceInLog(joeyLog, "server play", "Ana leaves", "own truck");
    ASSERT_TRUE(anaOwn && anaSeesJoey) << anaLog;
    ASSERT_TRUE(joeySeesAna && joeyOwn) << joeyLog;
    EXPECT_LT(Distance(*anaOwn, *joeySeesAna), 5.0) << "Joey sees Ana's truck where Ana drove it";
    EXPECT_LT(Distance(*joeyOwn, *anaSeesJoey), 5.0) << "Ana sees Joey's truck where Joey drove it";
    EXPECT_GT(Distance(*anaOwn, *joeyOwn), 1.0) << "two trucks, not one seen twice";
    // After Ana left, Joey's drive has no truck of hers.
    EXPECT_FALSE(PlaceInLog(joeyLog, "server play", "the game ends", "truck of Ana")) << joeyLog;

    // The server's time and weather reached both skies: some of the same minutes in both drives.
    const std::set<std::string> anaTimes = ServerTimes(anaLog), joeyTimes = ServerTimes(joeyLog);
    std::vector<std::string> shared;
    for (const std::string& time : anaTimes)
        if (joeyTimes.contains(time)) shared.push_back(time);
    EXPECT_FALSE(shared.empty());
    // A failure keeps both games' folders, logs and scripts to look at.
    if (!HasFailure()) fs::remove_all(folder);
}

} // namespace
