// A client in an engine against a real server on 127.0.0.1, both pumped from this thread.
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetErrorMessage.h"

#include "tests/platform/net/NetTestSupport.h"

#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t msg_chat = 56;
constexpr uint16_t msg_timeweather = 57;
constexpr uint16_t msg_network_id = 147;
constexpr uint16_t msg_servers_list = 548;

// Holds the server with its engine, and the messages a client's handlers record. Tests make the
// client themselves and move both ends on with PumpUntil or PumpFor; what the server saw is in
// net.connected, net.frames and net.closed.
class NetLoopbackTest : public ::testing::Test {
protected:
    // Without a listening server each test would only time out, so the reason is reported here
    // instead.
    void SetUp() override { ASSERT_FALSE(net.listenError) << net.listenError.message(); }

    // Connects the client and waits for both ends to see it.
    void ConnectClient(NetClient& client)
    {
        // Compared with the count from before, so that a peer from an earlier connection does not
        // pass for this one.
        const size_t peersBefore = net.connected.size();
        client.Connect("127.0.0.1", net.server.Port());
        ASSERT_TRUE(net.PumpUntil([&] { return client.IsConnected() && net.connected.size() > peersBefore; }));
    }

    // The peer that connected last; at least one must have connected, as back() needs an element.
    NetServer::PeerId LastPeer() const { return net.connected.back(); }

    // A port with nobody listening on it: taken from the system, then let go.
    uint16_t FreePort()
    {
        // Port 0 lets the system choose; the acceptor closes on return, so a connection to that
        // port is then refused.
        asio::ip::tcp::acceptor probe(net.serverIo, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        return probe.local_endpoint().port();
    }

    Loopback net;
    std::vector<Received> received;
};

TEST_F(NetLoopbackTest, ConnectingRaises32AndFramesTravelExactlyBothWays)
{
    NetClient client;
    RecordInto(client, received, {NetFrame::Connected, msg_network_id, msg_timeweather});
    ConnectClient(client);
    // The notification comes through the same handlers as the frames, first and with an empty
    // payload.
    ASSERT_EQ(CountOf(received, NetFrame::Connected), 1u);
    EXPECT_TRUE(received[0].payload.empty());

    EXPECT_TRUE(client.Send(msg_chat, ChatLine(0, "hi")));
    ASSERT_TRUE(net.PumpUntil([&] { return !net.frames.empty(); }));
    EXPECT_EQ(net.frames[0].peer, LastPeer());
    EXPECT_EQ(net.frames[0].type, msg_chat);
    EXPECT_EQ(net.frames[0].payload, (Bytes{0x00, 0x02, 0x00, 'h', 'i'}));

    EXPECT_TRUE(net.server.Send(LastPeer(), msg_network_id, IntegerMessage(67824)));
    EXPECT_TRUE(net.server.SendPayload(LastPeer(), msg_timeweather, Bytes{1, 2, 3}));
    // Three in all: the connected notification recorded earlier and the two frames just sent.
    ASSERT_TRUE(net.PumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received[1].type, msg_network_id);
    // 67824 in its packed form, FA and then 0x0108F0 with the low byte first; the length and type
    // are no longer there.
    EXPECT_EQ(received[1].payload, (Bytes{0xFA, 0xF0, 0x08, 0x01}));
    EXPECT_EQ(received[2].type, msg_timeweather);
    EXPECT_EQ(received[2].payload, (Bytes{1, 2, 3}));
}

TEST_F(NetLoopbackTest, FramesSentDuringAFrameLeaveTogetherWhenItEnds)
{
    // A plain acceptor in place of the server, so that the bytes can be seen as they cross the
    // wire, headers included.
    asio::ip::tcp::acceptor bare(net.serverIo, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    asio::ip::tcp::socket accepted(net.serverIo);
    bool acceptedOne = false;
    bare.async_accept(accepted, [&](const asio::error_code& error) { acceptedOne = !error; });
    NetClient client;
    client.Connect("127.0.0.1", bare.local_endpoint().port());
    ASSERT_TRUE(net.PumpUntil([&] { return acceptedOne && client.IsConnected(); }));

    // Between frames: queued, not written.
    EXPECT_TRUE(client.Send(msg_chat, ChatLine(0, "hi")));
    EXPECT_TRUE(client.Send(msg_servers_list, IntegerMessage(1)));
    // Time for bytes to arrive had the sends written them; neither the engine nor the server runs
    // meanwhile.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ReadAvailable(accepted).empty());

    // One frame is enough: its end writes both queued messages.
    net.engine.RunFrame();
    Bytes wire;
    const Bytes expected = {0x05, 0x00, 0x38, 0x00, 0x00, 0x02, 0x00, 0x68, 0x69, 0x01, 0x00, 0x24, 0x02, 0x01};
    // TCP does not keep the bounds of writes, so the bytes are gathered until enough have come.
    // The comparison below is with the whole buffer, so bytes too many in the last read fail as
    // well.
    ASSERT_TRUE(net.PumpUntil([&] {
        const Bytes more = ReadAvailable(accepted);
        wire.insert(wire.end(), more.begin(), more.end());
        return wire.size() >= expected.size();
    }));
    EXPECT_EQ(wire, expected);
}

TEST_F(NetLoopbackTest, TheServerWritesFramesExactly)
{
    asio::ip::tcp::socket bare(net.serverIo);
    // A blocking connect works though the server shares this thread: the system completes the
    // handshake for a listening socket before the server accepts it.
    bare.connect(net.Endpoint());
    ASSERT_TRUE(net.PumpUntil([&] { return !net.connected.empty(); }));
    net.server.Send(LastPeer(), msg_network_id, IntegerMessage(3));
    net.server.Send(LastPeer(), msg_chat, ChatLine(3, ""));
    Bytes wire;
    // Length 1, type 147 and the value 3, then length 3, type 56, the id 3 and an empty text,
    // which is just its count 00 00.
    const Bytes expected = {0x01, 0x00, 0x93, 0x00, 0x03, 0x03, 0x00, 0x38, 0x00, 0x03, 0x00, 0x00};
    ASSERT_TRUE(net.PumpUntil([&] {
        const Bytes more = ReadAvailable(bare);
        wire.insert(wire.end(), more.begin(), more.end());
        return wire.size() >= expected.size();
    }));
    EXPECT_EQ(wire, expected);
}

TEST_F(NetLoopbackTest, TheServerClosingRaises33Only)
{
    NetClient client;
    RecordInto(client, received, {NetFrame::Connected, NetFrame::Disconnected, NetFrame::Error});
    ConnectClient(client);
    net.server.Close(LastPeer());
    ASSERT_TRUE(net.PumpUntil([&] { return CountOf(received, NetFrame::Disconnected) == 1; }));
    // Goes on a little longer, so that a late error or a second notification would still be
    // recorded.
    net.PumpFor(50ms);
    // The connected and the disconnected notification, and nothing else.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(CountOf(received, NetFrame::Error), 0u);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(NetClient::AnyActive());
}

TEST_F(NetLoopbackTest, ConnectionsThatAreNeverMadeRaise34AndNo33)
{
    struct Case {
        const char* what;
        int port;
        NetErrorCode code;
    };
    // The ports are ints, so the bad ones must be refused before they are narrowed to 16 bits,
    // where 70000 would turn into 4464 and -7070 into 58466.
    const std::vector<Case> cases = {
        {"a port nobody listens on", FreePort(), NetErrorCode::Refused},
        {"port 0", 0, NetErrorCode::ResolveFailed},
        {"a port past 65535", 70000, NetErrorCode::ResolveFailed},
        {"a negative port", -7070, NetErrorCode::ResolveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Received> seen;
        // A new client and a new list for each case, so that nothing left over from the one before
        // is counted.
        NetClient client;
        RecordInto(client, seen, {NetFrame::Connected, NetFrame::Disconnected, NetFrame::Error});
        client.Connect("127.0.0.1", c.port);
        ASSERT_TRUE(net.PumpUntil([&] { return !seen.empty(); }));
        net.PumpFor(30ms);
        // The error alone: neither a connected nor a disconnected notification goes with a
        // connection that was never made.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, NetFrame::Error);
        NetErrorMessage error;
        ASSERT_TRUE(NetFrame::ReadRecord(seen[0].payload, error));
        EXPECT_EQ(error.code, static_cast<uint16_t>(c.code));
        EXPECT_FALSE(client.IsConnected());
        EXPECT_FALSE(NetClient::AnyActive());
    }
}

TEST_F(NetLoopbackTest, ATypedHostNameIsLookedUp)
{
    NetClient client;
    RecordInto(client, received, {NetFrame::Connected});
    client.Connect("localhost", net.server.Port());
    ASSERT_TRUE(net.PumpUntil([&] { return client.IsConnected(); }));
    EXPECT_EQ(CountOf(received, NetFrame::Connected), 1u);
}

TEST_F(NetLoopbackTest, SendingWhileNotConnectedGoesNowhereEvenLater)
{
    NetClient client;
    ScopedLogCapture log;
    EXPECT_FALSE(client.Send(msg_chat, ChatLine(0, "before connecting")));
    client.Connect("127.0.0.1", net.server.Port());
    // Connect has only begun here, and no frame has run since, so the client is not yet connected.
    EXPECT_FALSE(client.Send(msg_chat, ChatLine(0, "while connecting")));
    EXPECT_EQ(CountLines(log.Text(), "not connected"), 2u);
    ASSERT_TRUE(net.PumpUntil([&] { return client.IsConnected(); }));

    EXPECT_TRUE(client.Send(msg_chat, ChatLine(0, "connected")));
    ASSERT_TRUE(net.PumpUntil([&] { return !net.frames.empty(); }));
    net.PumpFor(30ms);
    // Had the two refused messages been kept for later, they would have arrived along with this
    // one.
    ASSERT_EQ(net.frames.size(), 1u);
    ChatLine line;
    ASSERT_TRUE(NetFrame::ReadRecord(net.frames[0].payload, line));
    EXPECT_EQ(line.chat_message, "connected");
}

TEST_F(NetLoopbackTest, RefusedSendsLogOnceAndNothingGoesOut)
{
    NetClient client;
    ConnectClient(client);
    struct Case {
        const char* what;
        uint16_t type;
        std::function<bool()> send;
    };
    // In turn: a text one byte over its limit; two texts that fit singly but make 65538 bytes with
    // their counts; and a type that only the client itself may raise.
    const std::vector<Case> cases = {
        {"a text of 32768 bytes", msg_chat, [&] { return client.Send(msg_chat, ChatLine(0, std::string(32768, 'a'))); }},
        {"a payload past 65535 bytes", 60,
         [&] { return client.Send(60, TwoTexts(std::string(32767, 'a'), std::string(32767, 'b'))); }},
        {"a local notification type", NetFrame::Disconnected, [&] { return client.Send(NetFrame::Disconnected, MessageBase{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture for each case, so the count of one line belongs to that send alone.
        ScopedLogCapture log;
        EXPECT_FALSE(c.send());
        EXPECT_EQ(CountLines(log.Text(), "\n"), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("message " + std::to_string(c.type) + " not sent"));
    }
    // The next frame on the wire is the one after them.
    EXPECT_TRUE(client.Send(msg_chat, ChatLine(0, "ok")));
    ASSERT_TRUE(net.PumpUntil([&] { return !net.frames.empty(); }));
    net.PumpFor(30ms);
    // Also shows that a refused send leaves the connection usable, with no part of a frame in the
    // stream.
    ASSERT_EQ(net.frames.size(), 1u);
    EXPECT_EQ(net.frames[0].payload, (Bytes{0x00, 0x02, 0x00, 'o', 'k'}));
}

TEST_F(NetLoopbackTest, ALaterHandlerReplacesTheEarlier)
{
    NetClient client;
    std::vector<std::string> calls;
    client.RegisterHandler(msg_network_id, [&](const NetMessage&) { calls.push_back("menu"); });
    client.RegisterHandler(msg_network_id, [&](const NetMessage&) { calls.push_back("drive"); });
    ConnectClient(client);
    net.server.Send(LastPeer(), msg_network_id, IntegerMessage(4));
    ASSERT_TRUE(net.PumpUntil([&] { return !calls.empty(); }));
    // Leaves time for the first handler to be called as well, if it were still registered.
    net.PumpFor(30ms);
    EXPECT_EQ(calls, (std::vector<std::string>{"drive"}));
}

// Stands in for a component that owns a handler; what matters is only when it is destroyed.
class Listener : public Component {
public:
    int heard = 0;
};

TEST_F(NetLoopbackTest, AHandlerWhoseOwnerWasDestroyedIsNeverCalled)
{
    NetClient client;
    SceneObject& holder = SceneObject::Create("menu");
    Listener& listener = holder.AddComponent<Listener>();
    int calls = 0;
    // The last argument ties the handler to the listener. The counter is a local of the test, so a
    // call after the listener is gone would be counted and not crash.
    client.RegisterHandler(msg_network_id, [&calls](const NetMessage&) { ++calls; }, &listener);
    ConnectClient(client);
    // Only the owner goes; the client and its connection stay, so the message still arrives and
    // has to be dropped there.
    DestroyNow(&holder);

    // Begun after connecting, so that only lines about this message are counted.
    ScopedLogCapture log;
    net.server.Send(LastPeer(), msg_network_id, IntegerMessage(4));
    ASSERT_TRUE(net.PumpUntil([&] { return log.Contains("147"); }));
    EXPECT_EQ(calls, 0);
    // A handler whose owner is gone counts as none at all, and the message is logged like any
    // other without one.
    EXPECT_EQ(CountLines(log.Text(), "no handler for message type 147"), 1u) << log.Text();
}

TEST_F(NetLoopbackTest, EachMessageOfATypeWithoutHandlerGetsOneLine)
{
    NetClient client;
    ConnectClient(client);
    ScopedLogCapture log;
    net.server.SendPayload(LastPeer(), 59, Bytes{});
    net.server.SendPayload(LastPeer(), 59, Bytes{});
    ASSERT_TRUE(net.PumpUntil([&] { return CountLines(log.Text(), "no handler for message type 59") == 2; }));
    net.PumpFor(30ms);
    // Two lines for two messages of the same type: the second is not held back as a repeat, and
    // nothing else is logged.
    EXPECT_EQ(CountLines(log.Text(), "\n"), 2u) << log.Text();
}

TEST_F(NetLoopbackTest, ARecordTooShortIsDroppedWithItsTypeAndLength)
{
    NetClient client;
    // Empty until the handler has run, which tells a read that failed from one not yet tried.
    std::optional<bool> read;
    IntegerMessage id(99);
    client.RegisterHandler(msg_network_id, [&](const NetMessage& message) { read = message.ReadMessage(id); });
    ConnectClient(client);
    ScopedLogCapture log;
    // F9 promises two more bytes and only one follows, so the frame is whole but the record in it
    // is not.
    net.server.SendPayload(LastPeer(), msg_network_id, Bytes{0xF9, 0x00});
    ASSERT_TRUE(net.PumpUntil([&] { return read.has_value(); }));
    EXPECT_FALSE(*read);
    EXPECT_TRUE(log.Contains("message 147 of 2 bytes")) << log.Text();
}

TEST_F(NetLoopbackTest, AnyActiveCoversConnectingAndConnectedUntilShutdown)
{
    NetClient client;
    EXPECT_FALSE(NetClient::AnyActive());
    client.Connect("127.0.0.1", net.server.Port());
    // Asked straight after Connect, before a frame has run: an attempt under way counts as active.
    EXPECT_TRUE(NetClient::AnyActive()) << "connecting";
    ASSERT_TRUE(net.PumpUntil([&] { return client.IsConnected(); }));
    EXPECT_TRUE(NetClient::AnyActive()) << "connected";
    client.Shutdown();
    EXPECT_FALSE(NetClient::AnyActive());
    EXPECT_FALSE(client.IsConnected());
    // The server has to see the end of the connection too, as closed from the other side.
    ASSERT_TRUE(net.PumpUntil([&] { return net.closed.size() == 1; }));
    EXPECT_EQ(net.closed[0].second, NetServer::CloseReason::PeerClosed);
}

TEST_F(NetLoopbackTest, HandlersRunOnlyInsideAFrameOnTheMainThread)
{
    NetClient client;
    const std::thread::id mainThread = std::this_thread::get_id();
    int calls = 0;
    int outside = 0;
    for (uint16_t type : {NetFrame::Connected, NetFrame::Disconnected, msg_network_id}) {
        client.RegisterHandler(type, [&](const NetMessage&) {
            ++calls;
            // Counted here and checked at the end, so a call at the wrong time shows even if later
            // ones are right.
            if (!net.insideRunFrame || std::this_thread::get_id() != mainThread) ++outside;
        });
    }
    client.Connect("127.0.0.1", net.server.Port());
    ASSERT_TRUE(net.PumpUntil([&] { return !net.connected.empty(); }));
    net.server.Send(LastPeer(), msg_network_id, IntegerMessage(1));
    net.server.Close(LastPeer());
    // Give the server's frames time to arrive while no frame runs.
    for (int i = 0; i < 20; ++i) {
        // An io_context that has run out of work is stopped, and poll() would return at once
        // without restart(). Only the server is polled, so its frames reach the client's socket
        // while the engine stands still.
        net.serverIo.restart();
        net.serverIo.poll();
        std::this_thread::sleep_for(2ms);
    }
    // One call for each type: connected, the integer and disconnected, the last two having waited
    // for a frame.
    ASSERT_TRUE(net.PumpUntil([&] { return calls == 3; }));
    EXPECT_EQ(outside, 0);
}

// The menu makes the client, the drive takes it over; the menu's object then goes.
class ClientHolder : public Component {
public:
    // Held by value, so destroying the component destroys whichever client it holds at that
    // moment.
    NetClient client;
};

TEST_F(NetLoopbackTest, AClientPassesToAnotherOwnerWithItsConnection)
{
    SceneObject& menu = SceneObject::Create("Multiplayer");
    NetClient& menuClient = menu.AddComponent<ClientHolder>().client;
    // Registered on the menu's client only; the message further down is recorded just if handlers
    // move with the connection.
    RecordInto(menuClient, received, {msg_network_id});
    ConnectClient(menuClient);

    SceneObject& drive = SceneObject::Create("Gameplay");
    ClientHolder& driveHolder = drive.AddComponent<ClientHolder>();
    // Takes the place of the drive's own client, which was never connected.
    driveHolder.client = std::move(menuClient);
    // Destroys the client that was moved from, which must no longer close the connection it gave
    // away.
    DestroyNow(&menu);

    EXPECT_TRUE(driveHolder.client.IsConnected());
    net.server.Send(LastPeer(), msg_network_id, IntegerMessage(5));
    ASSERT_TRUE(net.PumpUntil([&] { return received.size() == 1; }));
    EXPECT_TRUE(driveHolder.client.Send(msg_chat, ChatLine(0, "still here")));
    ASSERT_TRUE(net.PumpUntil([&] { return net.frames.size() == 1; }));
    // The server never saw a break: the same connection was carried over, not a new one made.
    EXPECT_TRUE(net.closed.empty());
}

TEST_F(NetLoopbackTest, AHandlerThatDisconnectsStopsTheRestOfTheRead)
{
    NetClient client;
    int calls = 0;
    client.RegisterHandler(msg_network_id, [&](const NetMessage&) {
        ++calls;
        // Called while the client is still handing out the messages of this read, so it has to
        // notice the change before it goes on to the next.
        client.Disconnect();
    });
    ConnectClient(client);
    // One write, so the three arrive in one read.
    for (uint32_t id : {1u, 2u, 3u}) net.server.Send(LastPeer(), msg_network_id, IntegerMessage(id));
    ASSERT_TRUE(net.PumpUntil([&] { return calls > 0; }));
    // Time enough for the messages with 2 and 3 to come through if they were still delivered.
    net.PumpFor(50ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetLoopbackTest, ADisconnectSendsWhatTheFrameQueued)
{
    NetClient client;
    ConnectClient(client);
    client.Send(msg_chat, ChatLine(0, "bye"));
    // No frame has run since the send, so the message is still queued and Disconnect has to write
    // it before closing.
    client.Disconnect();
    // Waiting for the close is enough: the stream keeps its order, so the frame is read before the
    // end.
    ASSERT_TRUE(net.PumpUntil([&] { return !net.closed.empty(); }));
    ASSERT_EQ(net.frames.size(), 1u);
    EXPECT_EQ(net.frames[0].payload, (Bytes{0x00, 0x03, 0x00, 'b', 'y', 'e'}));
}

TEST_F(NetLoopbackTest, AServerStreamThatCannotBeFramedRaises34ThenCloses)
{
    asio::ip::tcp::acceptor bare(net.serverIo, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    asio::ip::tcp::socket accepted(net.serverIo);
    bool acceptedOne = false;
    bare.async_accept(accepted, [&](const asio::error_code& error) { acceptedOne = !error; });
    NetClient client;
    RecordInto(client, received, {NetFrame::Connected, NetFrame::Disconnected, NetFrame::Error, msg_network_id});
    client.Connect("127.0.0.1", bare.local_endpoint().port());
    ASSERT_TRUE(net.PumpUntil([&] { return acceptedOne && client.IsConnected(); }));

    // A frame, then a forged connected notification.
    asio::write(accepted, asio::buffer(Bytes{0x01, 0x00, 0x93, 0x00, 0x08, 0x00, 0x00, 0x20, 0x00}));
    ASSERT_TRUE(net.PumpUntil([&] { return CountOf(received, NetFrame::Disconnected) == 1; }));
    // Connected, the good frame, the error and then disconnected. A connection that was made and
    // then fails gives both notifications, unlike one that was never made.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1].type, msg_network_id);
    EXPECT_EQ(received[2].type, NetFrame::Error);
    // The record is the error code alone, as a 16-bit number with the low byte first.
    EXPECT_EQ(received[2].payload, (Bytes{static_cast<uint8_t>(NetErrorCode::ProtocolError), 0x00}));
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(NetLoopbackTest, AClientMayOutliveItsEngine)
{
    for (const bool closedByServer : {false, true}) {
        SCOPED_TRACE(closedByServer ? "closed by the server first" : "still connected");
        // Declared outside the block that holds the engine and server, so they are destroyed while
        // the client still exists.
        NetClient client;
        {
            // An engine and server of its own, which the test can end before the client; the
            // fixture's last until the test is over.
            Loopback other;
            ASSERT_FALSE(other.listenError);
            bool lost = false;
            client.RegisterHandler(NetFrame::Disconnected, [&](const NetMessage&) { lost = true; });
            client.Connect("127.0.0.1", other.server.Port());
            ASSERT_TRUE(other.PumpUntil([&] { return client.IsConnected() && !other.connected.empty(); }));
            if (closedByServer) {
                other.server.Close(other.connected[0]);
                ASSERT_TRUE(other.PumpUntil([&] { return lost; }));
                other.PumpFor(20ms);
            }
        }
        // With its engine gone the client must still answer: not connected, and a send is refused
        // and not queued.
        EXPECT_FALSE(client.IsConnected());
        EXPECT_FALSE(client.Send(msg_chat, ChatLine(0, "after")));
    }
}

} // namespace
