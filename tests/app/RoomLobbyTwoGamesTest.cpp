// Two players meet in a room, as two built games run by scripts against the real relay: the host
// names itself, picks a job from the lobby's board, creates the room and drives; the joiner joins
// at random and starts with the host's job. Each game sees the other's truck where it drove.
#include "tests/support/GameProcess.h"
#include "tests/support/RoomServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// From the main menu to the room panel, named: the multiplayer button, the name typed into its
// field, the rooms button. Panels slide open and typed text arrives a frame later, hence the waits.
std::string ToTheRoomPanel(const std::string& name)
{
    return R"(
    {"expect": {"activeScene": "MainMenu"}, "within": 20},
    {"wait": 3},
    {"tap": "btn_multiplayer", "within": 5},
    {"expect": {"log": "Joined Lobby"}, "within": 10},
    {"wait": 1.5},
    {"tap": "PlayerName", "within": 5},
    {"wait": 0.5},
    {"type": ")" + name + R"("},
    {"wait": 0.5},
    {"tap": "btn_rooms", "within": 5},
    {"wait": 1.5},)";
}

const std::string HostScript = R"({"steps": [)" + ToTheRoomPanel("Hosty") + R"(
    {"tap": "btn_invite_players", "within": 5},
    {"wait": 1.5},
    {"tap": "Canvas/Panel_Multiplayer_Jobs/List/View/Grid/job1", "within": 5},
    {"tap": "Canvas/Panel_Multiplayer_Jobs/btn_invite", "within": 5},
    {"expect": {"log": "I Joined a Room"}, "within": 10},
    {"expect": {"log": "drive started"}, "within": 60},
    {"hold": "w", "seconds": 4},
    {"expect": {"log": "of Joey (member 2) created"}, "within": 90},
    {"wait": 14}
]})";

const std::string JoinerScript = R"({"steps": [)" + ToTheRoomPanel("Joey") + R"(
    {"tap": "btn_join_random", "within": 5},
    {"expect": {"log": "I Joined a Room"}, "within": 10},
    {"expect": {"log": "drive started"}, "within": 60},
    {"expect": {"log": "of Hosty (member 1) created"}, "within": 20},
    {"hold": "w", "seconds": 3},
    {"expect": {"log": "Hosty has disconnected"}, "within": 90}
]})";

TEST(RoomLobbyTwoGames, TheHostPicksAJobTheJoinerJoinsAtRandomAndEachSeesTheOthersTruckWhereItDrove)
{
    const fs::path folder = fs::temp_directory_path() / ("room-lobby-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    RoomServerProcess server;
    ASSERT_NE(server.Port(), 0) << "the relay did not start";

    GameProcess host(folder / "host", HostScript, {"--room-service", "127.0.0.1:" + std::to_string(server.Port())});
    ASSERT_TRUE(host.Started());
    // The host's room opens once its drive runs: only then does a random join find it.
    ASSERT_TRUE(host.WaitForLog("drive started", 120s)) << host.Log();
    GameProcess joiner(folder / "joiner", JoinerScript, {"--room-service", "127.0.0.1:" + std::to_string(server.Port())});
    ASSERT_TRUE(joiner.Started());

    const std::optional<int> hostExit = host.WaitForExit(240s);
    const std::optional<int> joinerExit = joiner.WaitForExit(60s);
    const std::string hostLog = host.Log(), joinerLog = joiner.Log();
    EXPECT_EQ(hostExit, 0) << hostLog;
    EXPECT_EQ(joinerExit, 0) << joinerLog;

    // The joiner drives the host's job: the lobby logs the 50 it took, the start-up the job.
    std::smatch hostJob, joinerJob;
    const std::regex jobLine("room job: cargo (-?[0-9]+) from (-?[0-9]+) to (-?[0-9]+), reward (-?[0-9]+)");
    ASSERT_TRUE(std::regex_search(hostLog, hostJob, jobLine)) << hostLog;
    ASSERT_TRUE(std::regex_search(joinerLog, joinerJob, jobLine)) << joinerLog;
    EXPECT_EQ(hostJob[0], joinerJob[0]);
    EXPECT_NE(hostJob[1], "-1");

    // The host quits first: each game logs where both trucks stand at that moment, one record apart.
    const auto hostOwn = PlaceInLog(hostLog, "room play", "the game ends", "own truck");
    const auto hostSeesJoiner = PlaceInLog(hostLog, "room play", "the game ends", "truck of Joey");
    const auto joinerSeesHost = PlaceInLog(joinerLog, "room play", "Hosty leaves", "truck of Hosty");
    const auto joinerOwn = PlaceInLog(joinerLog, "room play", "Hosty leaves", "own truck");
    ASSERT_TRUE(hostOwn && hostSeesJoiner) << hostLog;
    ASSERT_TRUE(joinerSeesHost && joinerOwn) << joinerLog;
    EXPECT_LT(Distance(*hostOwn, *joinerSeesHost), 5.0) << "the joiner sees the host's truck where the host drove it";
    EXPECT_LT(Distance(*joinerOwn, *hostSeesJoiner), 5.0) << "the host sees the joiner's truck where the joiner drove it";
    EXPECT_GT(Distance(*hostOwn, *joinerOwn), 1.0) << "two trucks, not one seen twice";
    fs::remove_all(folder);
}

} // namespace
