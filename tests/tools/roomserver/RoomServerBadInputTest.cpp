// Bad input from bare sockets: the relay drops or closes that connection only, logs it by
// connection, and goes on serving well-behaved clients.
#include "platform/net/FrameParser.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetWriter.h"
#include "tests/support/CaseName.h"
#include "tests/support/RawPeers.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

// Plain function pointers under short names. The frames and sends below need no RawPeers object,
// so a table entry can build its bytes before a socket is opened.
constexpr auto Frame = &RawPeers::Frame;
constexpr auto RawFrame = &RawPeers::RawFrame;
constexpr auto Send = &RawPeers::Send;

// The default nickname is well inside the length limit, so cases that need a greeted connection
// call this bare. The two nickname cases pass their own text.
Bytes Hello(const std::string& nick = "raw")
{
    HelloRecord hello;
    hello.appId = RoomWorld::AppId;
    hello.gameVersion = RoomWorld::Version;
    hello.nickName = nick;
    return Frame(RoomOp::Hello, hello);
}

// Reads frames until one of the type comes; false when the stream ends first.
bool ReadUntil(tcp::socket& socket, uint16_t type)
{
    // The parser lives for one call, so frames that arrive in the same read behind the wanted one
    // are lost to the next call. Callers therefore provoke the next answer after this one has
    // returned.
    FrameParser parser;
    std::array<uint8_t, 4096> buffer{};
    for (;;) {
        asio::error_code error;
        // Blocks until some bytes arrive, and there is no time limit here. Call it when the relay
        // is bound to answer or to close.
        const size_t got = socket.read_some(asio::buffer(buffer), error);
        // End of stream and a reset connection both come out as false, which is how a caller sees
        // that the relay has hung up.
        if (error) return false;
        parser.Feed(std::span<const uint8_t>(buffer.data(), got));
        // One read may complete several frames or none, so the parser is drained before the next
        // read. A frame cut by the buffer's end waits in the parser for its rest.
        while (const auto frame = parser.Next()) {
            if (frame->type == type) return true;
        }
    }
}

// One way to misbehave and the trace it must leave. The entries in logged are looked up as
// substrings of the whole log, so a prefix is enough and an empty list checks nothing there.
struct BadInput {
    const char* what;
    std::function<void(RawPeers&)> misbehave;
    std::vector<std::string> logged; // lines the relay must have written
};

// Fills the relay's queue for a member that does not read. The order of opening matters: the
// flooder is connection 1 and the sleeper connection 2, and the expected log line names connection
// 2 as the one closed.
void FloodWhileNeverReading(RawPeers& peers)
{
    tcp::socket& flooder = peers.Open();
    CreateRoomRecord create;
    create.name = "FLOOD";
    Send(flooder, Hello("flooder"));
    Send(flooder, Frame(RoomOp::CreateRoom, create));
    // A fatal failure in here returns from this function alone. The test body asks for it
    // afterwards and stops there.
    ASSERT_TRUE(ReadUntil(flooder, RoomOp::JoinedRoom));
    // Opened once the room is known to exist, so the join cannot overtake its creation. The
    // sleeper's socket is never read from in this function.
    tcp::socket& sleeper = peers.Open(4096);
    Send(sleeper, Hello("sleeper"));
    Send(sleeper, Frame(RoomOp::JoinRoom, NameRecord("FLOOD")));
    // The flood may start once the sleeper is a member, since before that the events would have
    // nobody to go to.
    ASSERT_TRUE(ReadUntil(flooder, RoomOp::PlayerEntered));
    // Far more than the relay queues for one peer and the kernel buffers on both sides; the
    // flooder reads nothing from here on either.
    const Bytes payload(1000, 0x42);
    EventRequest event;
    event.code = 52;
    event.payload = payload;
    Bytes batch;
    // A batch holds 100 events of 1000 payload bytes. Sent 200 times, that is 20,000 events and
    // over 20 MB for the sleeper's queue.
    for (int i = 0; i < 100; ++i) NetFrame::Append(batch, RoomOp::RaiseEvent, event);
    for (int i = 0; i < 200; ++i) Send(flooder, batch);
}

// Each case meets a relay of its own and acts before the good clients join, so its first socket is
// connection 1 in the expected lines.
const std::vector<BadInput> badInputs = {
    {"a truncated frame, then the connection closed",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         // The header announces 100 payload bytes and ten follow, so the frame is still incomplete
         // when the socket closes.
         Bytes bytes = {100, 0, static_cast<uint8_t>(RoomOp::Hello), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
         Send(socket, bytes);
         socket.close();
     },
     {"connection 1 closed: closed by the peer"}},
    {"the largest frame the length allows, full of junk, before the hello",
     [](RawPeers& peers) { Send(peers.Open(), RawFrame(0x7A7A, Bytes(NetFrame::MaxPayloadBytes, 0xA5))); },
     {"connection 1: operation 31354 (unknown) dropped: before the hello"}},
    {"the largest frame the length allows, full of junk, as an event",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         // Without the greeting the junk would be dropped as coming before the hello, as in the
         // case above, and its content would not be looked at.
         Send(socket, Hello());
         Send(socket, RawFrame(RoomOp::RaiseEvent, Bytes(NetFrame::MaxPayloadBytes, 0xA5)));
     },
     {"connection 1: operation 209 (raise event) dropped: malformed (65535 bytes)"}},
    {"an unknown operation",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, Hello());
         Send(socket, RawFrame(999, Bytes{1, 2, 3}));
     },
     {"connection 1: operation 999 (unknown) dropped: unknown operation"}},
    {"operations with short fields",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         // A text count that runs past the payload.
         Send(socket, RawFrame(RoomOp::Hello, Bytes{50, 0, 'a', 'b', 'c'}));
         // The bad hello was dropped and left the connection open but not greeted. This one must
         // succeed, or the frames below would be logged as before the hello.
         Send(socket, Hello());
         Bytes nameOnly;
         {
             NetWriter writer(nameOnly);
             // A two-byte count and five letters make the 7 bytes in the expected line. The fields
             // of a room that come after its name are absent.
             writer.WriteText("SHORT");
         }
         Send(socket, RawFrame(RoomOp::CreateRoom, nameOnly));
         // One byte cannot hold even the two-byte count that starts a text.
         Send(socket, RawFrame(RoomOp::JoinRoom, Bytes{9}));
         Send(socket, RawFrame(RoomOp::RaiseEvent, Bytes{52}));
         Send(socket, RawFrame(RoomOp::SetRoomOpen, Bytes{}));
     },
     {"connection 1: operation 200 (hello) dropped: malformed (5 bytes)",
      "connection 1: operation 203 (create room) dropped: malformed (7 bytes)",
      "connection 1: operation 204 (join room) dropped: malformed (1 bytes)",
      "connection 1: operation 209 (raise event) dropped: malformed (1 bytes)",
      "connection 1: operation 207 (set room open) dropped: malformed (0 bytes)"}},
    {"a hello whose nickname passes 64 bytes",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         // 65 letters is one past the limit, the smallest nickname that must be refused.
         Send(socket, Hello(std::string(65, 'n')));
         EXPECT_TRUE(ReadUntil(socket, RoomOp::Failed));
         // False here means the stream ended with no welcome in what was read after the refusal.
         EXPECT_FALSE(ReadUntil(socket, RoomOp::Welcome)) << "the connection ends";
     },
     {"connection 1: hello refused", "connection 1 closed: closed by the server"}},
    {"a nickname past 64 bytes after the hello",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, Hello("short"));
         Send(socket, Frame(RoomOp::SetNickName, NameRecord(std::string(65, 'n'))));
         EXPECT_TRUE(ReadUntil(socket, RoomOp::Failed)) << "refused, and the connection stays";
         // No room has been made on this relay, so a random join has to fail. That second answer
         // shows that the connection is still being served.
         Send(socket, Frame(RoomOp::JoinRandomRoom, MessageBase{}));
         EXPECT_TRUE(ReadUntil(socket, RoomOp::Failed));
     },
     {}},
    {"a stream that cannot be framed",
     [](RawPeers& peers) {
         tcp::socket& socket = peers.Open();
         Send(socket, Hello());
         // A bare header with a payload length of zero and the type NetFrame::Disconnected. The
         // relay must give up the stream, not just drop one operation.
         Send(socket, Bytes{0, 0, static_cast<uint8_t>(NetFrame::Disconnected), 0});
     },
     {"connection 1 closed: a stream that cannot be framed"}},
    {"random bytes",
     [](RawPeers& peers) {
         // The fixed seed gives the same 262,144 bytes on every run, so a failure can be repeated.
         std::mt19937 random(39);
         Bytes junk(256 * 1024);
         for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
         // The relay may close the connection while the bytes are still going out. A failed write
         // is a fair outcome here, so the error is taken and not thrown.
         asio::error_code ignored;
         asio::write(peers.Open(), asio::buffer(junk), ignored);
     },
     {"connection 1"}},
    {"a member flooding events while never reading", FloodWhileNeverReading,
     {"connection 2 closed: the peer stopped reading"}},
};

// gtest finds this by the argument's type and prints the case's description in its messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const BadInput& value, std::ostream* out) { *out << value.what; }

class RoomServerBadInput : public ::testing::TestWithParam<BadInput> {};

// Lets one bad peer loose, then takes two proper clients through creating a room, joining it and
// exchanging events. The relay's log is checked last.
TEST_P(RoomServerBadInput, OthersAreStillServedAndTheProcessStaysUp)
{
    RoomWorld world;
    ASSERT_NE(world.server.Port(), 0) << "the relay did not start";
    // Declared after the world, so it is destroyed first. Sockets the case did not close stay in
    // place while the good clients are served.
    RawPeers peers(world.server.Port());
    GetParam().misbehave(peers);
    // A failed ASSERT inside misbehave only leaves that function, so the test has to stop itself
    // here.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    ScriptedMember* host = world.Add("host");
    ScriptedMember* guest = world.Add("guest");
    ASSERT_TRUE(host && guest) << world.server.LogText();
    host->client.CreateRoom("AFTER", true, 8);
    ASSERT_TRUE(world.PumpUntil([&] { return host->client.InRoom(); }));
    guest->client.JoinRoom("AFTER");
    // Waits for both sides: the guest is in and the host has heard of it. An event raised sooner
    // could miss the guest.
    ASSERT_TRUE(world.PumpUntil([&] { return guest->client.InRoom() && host->entered.size() == 1; }));
    ASSERT_TRUE(host->client.RaiseEvent(52, Bytes{1, 2, 3}, true));
    ASSERT_TRUE(guest->client.RaiseEvent(54, Bytes{4, 5}, true));
    ASSERT_TRUE(world.PumpUntil([&] { return host->events.size() == 1 && guest->events.size() == 1; }));
    // The sender is the player's number in the room, 1 for the creator and 2 for the guest. It is
    // not the connection number, as the bad sockets connected earlier.
    EXPECT_EQ(guest->events[0].sender, 1);
    EXPECT_EQ(guest->events[0].payload, (Bytes{1, 2, 3}));
    EXPECT_EQ(host->events[0].sender, 2);
    EXPECT_EQ(host->events[0].payload, (Bytes{4, 5}));

    EXPECT_TRUE(world.server.Alive());
    // The log line may trail the exchange by a moment.
    for (const std::string& line : GetParam().logged) {
        // Waits up to three seconds for each line. The message is built after a failure, so it
        // shows the log as it stood when the wait ran out.
        EXPECT_TRUE(world.PumpUntil([&] { return world.server.LogText().find(line) != std::string::npos; }, 3s))
            << "missing: " << line << "\nlog:\n" << world.server.LogText();
    }
    EXPECT_TRUE(world.server.Stop());
}

// gtest accepts only letters, digits and underscores in these names and wants them unique, so two
// descriptions must not come to the same CaseName.
INSTANTIATE_TEST_SUITE_P(BadInputs, RoomServerBadInput, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return CaseName(info.param.what); });

} // namespace
