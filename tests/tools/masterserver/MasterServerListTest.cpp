// The master server's list against real processes: game servers register themselves, and a
// client of the client networking asks for the list as the main menu does.
#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetWriter.h"
#include "tests/support/ServerPlayClients.h"
#include "tests/support/ServerProcess.h"
#include "tools/masterserver/ServerRegistration.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Types = ServerMessageTypes;
using asio::ip::tcp;
using Bytes = std::vector<uint8_t>;

// Runs a real master server process and real game server processes, and checks what a client that
// asks for the list gets back. The fixture starts the master and connects one asker. Ask sends a
// single request and turns the answers into Listed values; Lists repeats Ask until the sorted
// answer equals the expected one, since registrations and player counts reach the master with some
// delay. The last test takes the place of a game server and writes raw frames, to show what the
// master drops and what it keeps.
struct Listed {
    std::string ip;
    int port = 0;
    std::string name;
    int curr = 0;
    int max = 0;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& listed)
{
    return out << listed.ip << ":" << listed.port << " \"" << listed.name << "\" " << listed.curr << "/" << listed.max;
}

class MasterList : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use asker without a null
    // check.
    void SetUp() override
    {
        ASSERT_NE(master.Port(), 0) << "the master server did not start";
        asker = world.Connect(master.Port(), {Types::msg_servers_list, NetFrame::Disconnected});
        ASSERT_TRUE(asker);
    }

    // No port is passed in, so a caller reads it from Port() and checks it against 0 before
    // building the entry it expects.
    std::unique_ptr<ServerProcess> StartGameServer(const std::string& name, int maxPlayers)
    {
        return std::make_unique<ServerProcess>(GAMESERVER_EXECUTABLE,
                                               std::vector<std::string>{"--name", name, "--max-players", std::to_string(maxPlayers),
                                                                        "--master", "127.0.0.1:" + std::to_string(master.Port())});
    }

    // One request; what comes back within a short while.
    std::vector<Listed> Ask(std::chrono::milliseconds wait = 300ms)
    {
        // Read and Count below index from the first frame kept, so older answers must go or they
        // would be listed again.
        asker->frames.clear();
        EXPECT_TRUE(asker->client.Send(Types::msg_servers_list, IntegerMessage(1)));
        // The answer has no end mark, and with no server registered there is no answer at all, so
        // the wait is what ends a request.
        world.PumpFor(wait);
        std::vector<Listed> list;
        ServerInfo info;
        for (size_t i = 0; asker->Read(Types::msg_servers_list, i, info); ++i)
            list.push_back({info.ip, info.port, info.name, info.curr_players, info.max_players});
        // The loop also stops at an answer that does not parse; the count then exceeds the list
        // and shows it.
        EXPECT_EQ(list.size(), asker->Count(Types::msg_servers_list)) << "every answer reads as a ServerInfo";
        return list;
    }

    // Asks again until the list is the one expected, in any order.
    ::testing::AssertionResult Lists(std::vector<Listed> expected)
    {
        // Both lists are sorted because the order of the answers is not under test; servers on one
        // host differ in port.
        const auto byPort = [](const Listed& a, const Listed& b) { return a.port < b.port; };
        std::sort(expected.begin(), expected.end(), byPort);
        std::vector<Listed> list;
        const auto until = std::chrono::steady_clock::now() + 10s;
        do {
            list = Ask(100ms);
            std::sort(list.begin(), list.end(), byPort);
            if (list == expected) return ::testing::AssertionSuccess();
        } while (std::chrono::steady_clock::now() < until);
        auto failure = ::testing::AssertionFailure() << "listed:";
        for (const Listed& each : list) failure << " {" << each << "}";
        return failure;
    }

    ServerProcess master{MASTERSERVER_EXECUTABLE};
    ServerPlayWorld world;
    ServerPlayClient* asker = nullptr;
};

TEST_F(MasterList, WithNoServerRegisteredARequestGetsNoReply)
{
    EXPECT_TRUE(Ask(500ms).empty());
    EXPECT_TRUE(asker->client.IsConnected()) << "and the connection stays";
    EXPECT_EQ(asker->Count(NetFrame::Disconnected), 0u);
}

TEST_F(MasterList, GameServersListAsMappedAddressesWithTheirPortsAndCountsAndAStoppedOneLeaves)
{
    auto alpha = StartGameServer("Alpha", 8);
    auto beta = StartGameServer("Beta", 4);
    ASSERT_NE(alpha->Port(), 0);
    ASSERT_NE(beta->Port(), 0);
    const Listed alphaEmpty{"::ffff:127.0.0.1", alpha->Port(), "Alpha", 0, 8};
    const Listed betaEmpty{"::ffff:127.0.0.1", beta->Port(), "Beta", 0, 4};
    EXPECT_TRUE(Lists({alphaEmpty, betaEmpty}))
        << master.LogText() << alpha->LogText();
    // Ask clears the frames each time, so this counts the answers to the last request alone.
    EXPECT_EQ(asker->Count(Types::msg_servers_list), 2u) << "one message per server";

    // The count follows the players on and off.
    ServerPlayClient* player = world.Connect(alpha->Port(), {Types::msg_network_id});
    ASSERT_TRUE(player);
    Listed alphaWithOne = alphaEmpty;
    alphaWithOne.curr = 1;
    EXPECT_TRUE(Lists({alphaWithOne, betaEmpty}));
    player->client.Disconnect();
    EXPECT_TRUE(Lists({alphaEmpty, betaEmpty}));

    ASSERT_TRUE(beta->Stop());
    EXPECT_TRUE(Lists({alphaEmpty}));
    ASSERT_TRUE(alpha->Stop());
    EXPECT_TRUE(Lists({}));
    // A master that had died would also leave the list empty, so its being alive is checked apart.
    EXPECT_TRUE(master.Alive());
}

TEST_F(MasterList, AGameServerRegistersAgainWithAMasterThatCameBack)
{
    auto alpha = StartGameServer("Alpha", 8);
    ASSERT_NE(alpha->Port(), 0);
    const Listed listed{"::ffff:127.0.0.1", alpha->Port(), "Alpha", 0, 8};
    ASSERT_TRUE(Lists({listed}));

    // The same port again, after the first master went.
    const uint16_t port = master.Port();
    ASSERT_TRUE(master.Stop());
    // The port must be the old one: alpha was given the master's address once, at its start.
    ServerProcess again(MASTERSERVER_EXECUTABLE, {"--port", std::to_string(port)});
    ASSERT_EQ(again.Port(), port) << again.LogText();
    ServerPlayClient* newAsker = world.Connect(port, {Types::msg_servers_list});
    ASSERT_TRUE(newAsker);
    // Ask and Lists go through asker, whose old connection ended with the first master.
    asker = newAsker;
    EXPECT_TRUE(Lists({listed})) << alpha->LogText();
    EXPECT_NE(alpha->LogText().find("lost the master server"), std::string::npos) << alpha->LogText();
}

Bytes FrameOf(uint16_t type, const MessageBase& record)
{
    Bytes bytes;
    NetFrame::Append(bytes, type, record);
    return bytes;
}

TEST_F(MasterList, BadInputIsDroppedAndLoggedAndTheListIsStillServed)
{
    asio::io_context io;
    tcp::socket raw(io);
    raw.connect({asio::ip::make_address("127.0.0.1"), master.Port()});
    ServerRegistration bad;
    bad.name = "Bad";
    bad.port = 0;
    Bytes stream = FrameOf(ServerRegistration::msg_register_server, bad);
    // A frame written by hand: length 3, then type 600 as 0x58 0x02 with the low byte first, then
    // three bytes that are too few for a registration.
    const Bytes shortRegistration = {3, 0, 0x58, 0x02, 9, 0, 'x'};
    stream.insert(stream.end(), shortRegistration.begin(), shortRegistration.end());
    const Bytes stranger = FrameOf(999, IntegerMessage(1));
    stream.insert(stream.end(), stranger.begin(), stranger.end());
    const Bytes askForTwo = FrameOf(Types::msg_servers_list, IntegerMessage(2));
    stream.insert(stream.end(), askForTwo.begin(), askForTwo.end());
    // A registration of our own, good this time: the bare socket is a game server now.
    ServerRegistration good;
    good.name = "Gamma";
    good.port = 5555;
    good.max_players = 16;
    good.curr_players = 3;
    const Bytes goodFrame = FrameOf(ServerRegistration::msg_register_server, good);
    stream.insert(stream.end(), goodFrame.begin(), goodFrame.end());
    // All five frames go in one stream, so the good one is found only if each dropped frame is
    // skipped by its exact length.
    asio::write(raw, asio::buffer(stream));

    const Listed gamma{"::ffff:127.0.0.1", 5555, "Gamma", 3, 16};
    EXPECT_TRUE(Lists({gamma}));
    // The asker from SetUp connected first, which makes the raw socket connection 2.
    for (const char* line : {"connection 2: type 600 dropped: port 0, 0/0 players", "connection 2: type 600 dropped: malformed (3 bytes)",
                             "connection 2: type 999 dropped", "connection 2: type 548 dropped: asks for 2, not 1"}) {
        EXPECT_NE(master.LogText().find(line), std::string::npos) << "missing: " << line << "\n" << master.LogText();
    }

    // Its connection gone, it leaves the list.
    raw.close();
    EXPECT_TRUE(Lists({}));
    EXPECT_TRUE(master.Alive());
}

} // namespace
