// Bad input from bare sockets: the game server drops the record or closes that connection only,
// logs it by connection, and goes on serving well-behaved players.
#include "multiplayer/TruckMessage.h"
#include "platform/net/NetWriter.h"
#include "tests/support/CaseName.h"
#include "tests/support/RawPeers.h"
#include "tests/tools/gameserver/GameServerWorld.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
using Bytes = RawPeers::Bytes;
constexpr auto RawFrame = &RawPeers::RawFrame;
constexpr auto Send = &RawPeers::Send;

// The bare sockets, and the world they misbehave in.
struct Misfits : RawPeers {
    explicit Misfits(GameServerWorld& world) : RawPeers(world.server.Port()), world(world) {}
    GameServerWorld& world;
};

Bytes Pose()
{
    Bytes bytes;
    NetFrame::Append(bytes, Types::msg_truck, TruckMessage{});
    return bytes;
}

struct BadInput {
    const char* what;
    std::function<void(Misfits&)> misbehave;
    // What the misbehaving peer does once the well-behaved players were served.
    std::function<void(Misfits&)> afterwards;
    std::vector<std::string> logged; // lines the server must have written
    bool relaysNothing = true;       // nothing of it may reach the players
};

// The well-behaved first player is connection 1; the bare sockets come next.
const std::vector<BadInput> badInputs = {
    {"a truncated frame, then the connection closed",
     [](Misfits& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, Bytes{100, 0, Types::msg_truck, 0, 1, 2, 3, 4, 5, 6, 7});
         // The end of the stream; a close with the server's frames unread would reset it instead.
         socket.shutdown(tcp::socket::shutdown_send);
     },
     {}, {"connection 2 (player 2) closed: closed by the peer in the middle of a frame"}},
    {"a pose of 3 bytes",
     [](Misfits& peers) { Send(peers.Open(), RawFrame(Types::msg_truck, Bytes{0, 1, 2})); },
     {}, {"connection 2: type 49 dropped: malformed (3 bytes)"}},
    {"a packed id that begins with 255",
     [](Misfits& peers) {
         Bytes payload(29, 0);
         payload[0] = 255;
         Send(peers.Open(), RawFrame(Types::msg_truck, payload));
     },
     {}, {"connection 2: type 49 dropped: malformed (29 bytes)"}},
    {"a spawn and a chat line whose text counts pass their payloads",
     [](Misfits& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, RawFrame(Types::msg_chat, Bytes{0, 50, 0, 'h', 'i'}));
         Send(socket, RawFrame(Types::msg_spawn, Bytes{0, 7, 0xFF, 0x7F, 'a'}));
     },
     {},
     {"connection 2: type 56 dropped: malformed (5 bytes)", "connection 2: type 48 dropped: malformed (5 bytes)"}},
    {"types no client sends",
     [](Misfits& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, RawFrame(999, Bytes{1, 2, 3}));
         Send(socket, RawFrame(Types::msg_timeweather, Bytes(13, 0)));
         Send(socket, RawFrame(Types::msg_network_id, Bytes{1}));
     },
     {},
     {"connection 2: type 999 dropped: not a message a client sends", "connection 2: type 57 dropped",
      "connection 2: type 147 dropped"}},
    {"a stream that cannot be framed",
     [](Misfits& peers) { Send(peers.Open(), Bytes{0, 0, NetFrame::Disconnected, 0}); },
     {}, {"connection 2 (player 2) closed: a stream that cannot be framed"}},
    {"random bytes",
     [](Misfits& peers) {
         std::mt19937 random(61);
         Bytes junk(256 * 1024);
         for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
         asio::error_code ignored;
         asio::write(peers.Open(), asio::buffer(junk), ignored);
     },
     {}, {"connection 2"}, false},
    {"half a header, then silence",
     [](Misfits& peers) { Send(peers.Open(), Bytes{29, 0}); },
     [](Misfits& peers) { peers.sockets[0]->shutdown(tcp::socket::shutdown_send); },
     {"connection 2 (player 2) closed: closed by the peer in the middle of a frame"}},
    {"a player that never reads while another sends poses as fast as it can",
     [](Misfits& peers) {
         peers.Open(4096);
         tcp::socket& flooder = peers.Open();
         // Until the sleeper goes: far more than the server queues for one peer and the kernel
         // buffers on both sides. The first player reads all along.
         const Bytes pose = Pose();
         Bytes batch;
         for (int i = 0; i < 5000; ++i) batch.insert(batch.end(), pose.begin(), pose.end());
         for (int i = 0; i < 400; ++i) {
             Send(flooder, batch);
             peers.world.PumpFor(std::chrono::milliseconds(2));
             if (peers.world.server.LogText().find("stopped reading") != std::string::npos) break;
         }
     },
     {}, {"connection 2 (player 2) closed: the peer stopped reading"}, false},
};

void PrintTo(const BadInput& value, std::ostream* out) { *out << value.what; }

class GameServerBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(GameServerBadInput, OthersAreStillServedAndTheProcessStaysUp)
{
    GameServerWorld world;
    ASSERT_NE(world.server.Port(), 0) << "the game server did not start";
    ServerPlayClient* first = world.Join();
    ASSERT_TRUE(first);
    Misfits peers(world);
    GetParam().misbehave(peers);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // A fresh player still gets its id, and poses go both ways.
    ServerPlayClient* fresh = world.Join();
    ASSERT_TRUE(fresh) << world.server.LogText();
    const uint32_t freshId = GameServerWorld::NetworkId(*fresh);
    const uint32_t firstId = GameServerWorld::NetworkId(*first);
    TruckMessage pose;
    pose.speed = 42;
    ASSERT_TRUE(fresh->client.Send(Types::msg_truck, pose));
    ASSERT_TRUE(first->client.Send(Types::msg_truck, pose));
    // Looks at each frame once: after a flood the players hold a great many.
    struct Scan {
        size_t next = 0;
        bool heard = false;
    };
    const auto heardFrom = [](const ServerPlayClient& player, uint32_t id, Scan& scan) {
        for (; !scan.heard && scan.next < player.frames.size(); ++scan.next) {
            const ServerPlayClient::Frame& frame = player.frames[scan.next];
            TruckMessage heard;
            scan.heard = frame.type == Types::msg_truck && NetFrame::ReadRecord(frame.payload, heard) && heard.conn_id == id &&
                         heard.speed == 42;
        }
        return scan.heard;
    };
    Scan firstScan, freshScan;
    ASSERT_TRUE(world.PumpUntil([&] { return heardFrom(*first, freshId, firstScan) && heardFrom(*fresh, firstId, freshScan); }, 30s));
    if (GetParam().relaysNothing) {
        for (const ServerPlayClient* player : {first, fresh}) {
            for (const ServerPlayClient::Frame& frame : player->frames) {
                const bool fromTheWorld = frame.type == NetFrame::Connected || frame.type == Types::msg_network_id ||
                                          frame.type == Types::msg_timeweather || frame.type == Types::msg_player_disconnected;
                EXPECT_TRUE(fromTheWorld || frame.type == Types::msg_truck) << "type " << frame.type;
            }
            EXPECT_EQ(player->Count(Types::msg_truck), 1u) << "only the other's pose";
        }
    }
    if (GetParam().afterwards) GetParam().afterwards(peers);

    EXPECT_TRUE(world.server.Alive());
    // The log line may trail the exchange by a moment.
    for (const std::string& line : GetParam().logged) {
        EXPECT_TRUE(world.PumpUntil([&] { return world.server.LogText().find(line) != std::string::npos; }, 3s))
            << "missing: " << line << "\nlog:\n" << world.server.LogText();
    }
    EXPECT_TRUE(world.server.Stop());
}

INSTANTIATE_TEST_SUITE_P(BadInputs, GameServerBadInput, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return CaseName(info.param.what); });

} // namespace
