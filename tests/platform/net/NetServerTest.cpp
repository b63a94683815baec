// One peer's fault ends that peer's connection only: the server goes on serving a client.
#include "platform/net/NetClient.h"

#include "tests/platform/net/NetTestSupport.h"

#include <asio/write.hpp>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t msg_network_id = 147;
constexpr uint16_t msg_chat = 56;
// Room for four of StopReading's 60000-byte payloads but not a fifth, so the queue overflows soon
// after the kernel's buffers stop taking data.
constexpr size_t queueBound = 256 * 1024;

// One row of the fault table. The text in `what` also becomes the test's name, so two rows must
// differ in their letters and digits.
struct BadPeer {
    const char* what;
    NetServer::CloseReason reason;
    // Misbehaves on its bare socket; may call on the server (which knows it by `id`).
    std::function<void(Loopback&, asio::ip::tcp::socket&, NetServer::PeerId id)> misbehave;
};

void StopReading(Loopback& net, asio::ip::tcp::socket&, NetServer::PeerId id)
{
    // Frames far past what the socket buffers on both sides hold, written while the peer reads nothing.
    const Bytes big(60000, 0x5A);
    // Ends as soon as the close is reported. The cap of 4000 frames, 240 million payload bytes,
    // ends the loop even if no close comes, and the test's own wait then fails.
    for (int i = 0; i < 4000 && net.closed.empty(); ++i) {
        net.server.SendPayload(id, 500, big);
        // An io_context that runs out of work stays stopped, and poll would then return at once
        // without the restart.
        net.serverIo.restart();
        net.serverIo.poll();
    }
}

const std::vector<BadPeer> badPeers = {
    {"stops reading", NetServer::CloseReason::SendQueueFull, StopReading},
    {"sends a local notification type", NetServer::CloseReason::ProtocolError,
     [](Loopback&, asio::ip::tcp::socket& socket, NetServer::PeerId) {
         // Four bytes make a whole header, so the close comes from what the header says and not
         // from a frame cut short.
         asio::write(socket, asio::buffer(Bytes{0x00, 0x00, 0x21, 0x00}));
     }},
    {"hangs up", NetServer::CloseReason::PeerClosed,
     [](Loopback&, asio::ip::tcp::socket& socket, NetServer::PeerId) { socket.close(); }},
    {"hangs up in the middle of a frame", NetServer::CloseReason::ClosedMidFrame,
     [](Loopback& net, asio::ip::tcp::socket& socket, NetServer::PeerId) {
         // Half a header, read by the server before the close.
         asio::write(socket, asio::buffer(Bytes{0x05, 0x00}));
         net.PumpFor(50ms);
         socket.close();
     }},
    {"is closed by the server", NetServer::CloseReason::ClosedHere,
     [](Loopback& net, asio::ip::tcp::socket&, NetServer::PeerId id) { net.server.Close(id); }},
};

class NetServerFaultTest : public ::testing::TestWithParam<BadPeer> {};

// The faulty peer is a bare socket and the good one a real NetClient. The faulty one connects
// first, and the wait after it fixes the order: connected[0] is the bad id, connected[1] the good
// one.
TEST_P(NetServerFaultTest, OnlyThatPeerIsDroppedAndTheOtherIsStillServed)
{
    Loopback net(queueBound);
    ASSERT_FALSE(net.listenError);

    asio::ip::tcp::socket bad(net.serverIo);
    // Opened by hand because the receive buffer must be shrunk before connect for the TCP window
    // to start small.
    bad.open(asio::ip::tcp::v4());
    // Keeps the kernel from soaking up much of what the server writes to it.
    bad.set_option(asio::socket_base::receive_buffer_size(4096));
    // Blocks, yet returns before the server has run: the kernel completes the handshake for a
    // listening socket, and the accept follows in the pump.
    bad.connect(net.Endpoint());
    ASSERT_TRUE(net.PumpUntil([&] { return net.connected.size() == 1; }));
    const NetServer::PeerId badId = net.connected[0];

    NetClient client;
    std::vector<Received> received;
    // Disconnected is recorded as well, so a drop of the client would add an entry and spoil the
    // count of one below.
    RecordInto(client, received, {msg_network_id, NetFrame::Disconnected});
    client.Connect("127.0.0.1", net.server.Port());
    ASSERT_TRUE(net.PumpUntil([&] { return client.IsConnected() && net.connected.size() == 2; }));
    const NetServer::PeerId goodId = net.connected[1];

    GetParam().misbehave(net, bad, badId);
    ASSERT_TRUE(net.PumpUntil([&] { return !net.closed.empty(); }));
    EXPECT_EQ(net.closed[0].first, badId);
    EXPECT_EQ(net.closed[0].second, GetParam().reason) << Describe(net.closed[0].second);
    EXPECT_FALSE(net.server.Send(badId, msg_network_id, IntegerMessage(1))) << "the dropped peer is gone";

    // Both ways still work for the other peer.
    EXPECT_TRUE(net.server.Send(goodId, msg_network_id, IntegerMessage(9)));
    EXPECT_TRUE(client.Send(msg_chat, ChatLine(0, "still here")));
    ASSERT_TRUE(net.PumpUntil([&] { return received.size() == 1 && !net.frames.empty(); }));
    EXPECT_EQ(received[0].payload, (Bytes{0x09}));
    EXPECT_EQ(net.frames.back().peer, goodId);
    EXPECT_EQ(net.server.PeerCount(), 1u);
    // Checked after the exchange, so that a late close of the good peer would show too.
    EXPECT_EQ(net.closed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BadPeers, NetServerFaultTest, ::testing::ValuesIn(badPeers),
                         [](const ::testing::TestParamInfo<BadPeer>& info) {
                             // Googletest allows no spaces in a test name, so "hangs up" becomes
                             // hangsup.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(NetServer, ListeningOnPortZeroReportsTheChosenPort)
{
    asio::io_context io;
    NetServer first(io, {});
    NetServer second(io, {});
    // Listen returns an error code, so false means success. The port can be read without running
    // io.
    ASSERT_FALSE(first.Listen("127.0.0.1", 0));
    ASSERT_FALSE(second.Listen("127.0.0.1", 0));
    EXPECT_NE(first.Port(), 0);
    EXPECT_NE(first.Port(), second.Port());

    NetServer taken(io, {});
    EXPECT_TRUE(taken.Listen("127.0.0.1", first.Port())) << "the port is in use";
    EXPECT_TRUE(taken.Listen("not an address", 0));
}

TEST(NetServer, PeerAddressIsTheDottedAddressItConnectedFromWhileItIsThere)
{
    asio::io_context io;
    std::vector<NetServer::PeerId> connected;
    std::vector<NetServer::PeerId> closed;
    NetServer server(io, {[&](NetServer::PeerId peer) { connected.push_back(peer); }, {},
                          [&](NetServer::PeerId peer, NetServer::CloseReason) { closed.push_back(peer); }});
    // Listening on every IPv6 address, an IPv4 peer comes in IPv4-mapped form.
    const bool dualStack = !server.Listen("::", 0);
    // A host without IPv6 refuses "::", and the same server then listens on plain IPv4. The
    // expected address is the same either way.
    if (!dualStack) {
        ASSERT_FALSE(server.Listen("127.0.0.1", 0));
    }
    asio::ip::tcp::socket peer(io);
    peer.connect({asio::ip::make_address("127.0.0.1"), server.Port()});
    // One deadline of five seconds covers both waits, the connect and the close.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (connected.empty() && std::chrono::steady_clock::now() < until) io.run_for(10ms);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(server.PeerAddress(connected[0]), "127.0.0.1");
    EXPECT_EQ(server.PeerAddress(connected[0] + 1), "") << "no such peer";
    peer.close();
    while (closed.empty() && std::chrono::steady_clock::now() < until) io.run_for(10ms);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(server.PeerAddress(connected[0]), "") << "gone";
}

TEST(NetServer, FramesOfOnePeerArriveWholeAndInOrder)
{
    Loopback net;
    ASSERT_FALSE(net.listenError);
    asio::ip::tcp::socket peer(net.serverIo);
    peer.connect(net.Endpoint());
    Bytes stream;
    // Each value encodes its place, 0 to 49000 in steps of 1000, so a lost, doubled or swapped
    // frame shows up as a wrong number.
    for (uint32_t i = 0; i < 50; ++i) NetFrame::Append(stream, msg_network_id, IntegerMessage(i * 1000));
    // Written in odd pieces, so that headers and payloads break across reads.
    for (size_t at = 0; at < stream.size(); at += 7) {
        asio::write(peer, asio::buffer(stream.data() + at, std::min<size_t>(7, stream.size() - at)));
        // Lets the server read between pieces; written back to back they could arrive joined and
        // hide the breaks.
        net.PumpFor(1ms);
    }
    ASSERT_TRUE(net.PumpUntil([&] { return net.frames.size() == 50; }));
    for (uint32_t i = 0; i < 50; ++i) {
        IntegerMessage value;
        ASSERT_TRUE(NetFrame::ReadRecord(net.frames[i].payload, value));
        EXPECT_EQ(value.value, i * 1000);
    }
}

} // namespace
