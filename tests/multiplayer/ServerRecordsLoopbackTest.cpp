// Server play's records through a real connection to a listening server on 127.0.0.1, both ways,
// with frames packed together and split across writes as a stream may carry them.
#include "multiplayer/ChatMessage.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "platform/net/FrameParser.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetServer.h"
#include "platform/net/NetWriter.h"

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using T = ServerMessageTypes;

// Flattens a record to the bytes its own Serialize writes, with no frame header. The tests compare
// these bytes, so the record types need no equality operator, but a field that Serialize leaves
// out would go unnoticed.
Bytes PayloadOf(const MessageBase& record)
{
    Bytes out;
    {
        NetWriter writer(out);
        record.Serialize(writer);
    }
    return out;
}

// Owns its payload, so it stays readable after the FrameView it was copied from is gone.
struct ServerFrame {
    NetServer::PeerId peer = 0;
    uint16_t type = 0;
    Bytes payload;
};

// A server on its own io_context, run a little at a time from the test's thread.
class ServerSide {
public:
    // The callbacks capture this and append to peers and frames. They run inside Pump, on the
    // test's own thread, so the vectors need no lock.
    ServerSide()
        : server(io, {[this](NetServer::PeerId peer) { peers.push_back(peer); },
                         [this](NetServer::PeerId peer, const FrameView& frame) {
                             frames.push_back({peer, frame.type, Bytes(frame.payload.begin(), frame.payload.end())});
                         },
                         {}})
    {
        // Port 0 lets the system pick a free port, so parallel runs don't collide. The result is
        // kept for the test to assert, since a constructor can't return it.
        listenError = server.Listen("127.0.0.1", 0);
    }

    void Pump()
    {
        // An io_context that runs out of work is marked stopped, and poll would then return at
        // once without running handlers; restart clears that mark.
        io.restart();
        io.poll();
    }

    // Tests done before pumping, so a condition that already holds returns true at once. After ten
    // seconds it gives up with false, which makes a lost frame a failed assertion instead of a
    // hang.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Reads the port the system chose, so it is meaningful only once Listen has succeeded.
    asio::ip::tcp::endpoint Endpoint() const { return {asio::ip::make_address("127.0.0.1"), server.Port()}; }

    // Declared first so that it is built before the server that uses it and destroyed after it.
    // The vectors also precede the server because its callbacks write to them.
    asio::io_context io;
    std::vector<NetServer::PeerId> peers;
    std::vector<ServerFrame> frames;
    NetServer server;
    std::error_code listenError;
};

TEST(ServerRecordsLoopback, FramesPackedAndSplitArriveWholeAndInOrder)
{
    ServerSide net;
    ASSERT_FALSE(net.listenError);
    asio::ip::tcp::socket client(net.io);
    // The blocking connect completes without pumping because the system finishes the handshake for
    // a listening socket. The server learns of the peer only when its handlers run, hence the wait
    // that follows.
    client.connect(net.Endpoint());
    ASSERT_TRUE(net.PumpUntil([&] { return net.peers.size() == 1; }));

    TruckMessage truck;
    truck.position = {10.0f, -2.0f, 3.5f};
    truck.speed = 88;
    ChatMessage chat;
    // The two escaped bytes are one UTF-8 character, so this text is five characters but six
    // bytes; a length counted in characters would cut it short.
    chat.chat_message = "sal\xC3\xBAt";
    TruckTuningMessage tuning;
    tuning.nameplate_id = "CJ 07 TIR";
    SpawnMessage spawn;
    spawn.conn_id = 67824;
    spawn.username = "Ion";
    spawn.xp = -3;

    Bytes packed;
    NetFrame::Append(packed, T::msg_truck, truck);
    NetFrame::Append(packed, T::msg_chat, chat);
    NetFrame::Append(packed, T::msg_truck_tuning, tuning);
    asio::write(client, asio::buffer(packed));
    Bytes split;
    NetFrame::Append(split, T::msg_spawn, spawn);
    // Cut inside the username, after the header and the ids.
    asio::write(client, asio::buffer(split.data(), 8));
    // Gives the server turns to read the first 8 bytes alone, so the parser has to hold an
    // unfinished frame until the rest comes.
    for (int i = 0; i < 20; ++i) net.Pump();
    asio::write(client, asio::buffer(split.data() + 8, split.size() - 8));
    ASSERT_TRUE(net.PumpUntil([&] { return net.frames.size() == 4; }));

    TruckMessage truckRead;
    ChatMessage chatRead;
    TruckTuningMessage tuningRead;
    SpawnMessage spawnRead;
    // Listed in the order written to the socket, because entry i is checked against frame i.
    const std::vector<std::tuple<uint16_t, const MessageBase*, MessageBase*>> expected = {
        {T::msg_truck, &truck, &truckRead},
        {T::msg_chat, &chat, &chatRead},
        {T::msg_truck_tuning, &tuning, &tuningRead},
        {T::msg_spawn, &spawn, &spawnRead},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [type, sent, read] = expected[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(net.frames[i].type, type);
        ASSERT_TRUE(NetFrame::ReadRecord(net.frames[i].payload, *read));
        EXPECT_EQ(PayloadOf(*read), PayloadOf(*sent));
    }
    // Literal values back up the byte comparison, which would still match if writing lost the same
    // data on both sides. 67824 does not fit in 16 bits; cut to that width it would read 2288.
    EXPECT_EQ(spawnRead.conn_id, 67824u);
    EXPECT_EQ(spawnRead.username, "Ion");
}

TEST(ServerRecordsLoopback, TheServersRecordsReachTheClientInOrder)
{
    ServerSide net;
    ASSERT_FALSE(net.listenError);
    asio::ip::tcp::socket client(net.io);
    client.connect(net.Endpoint());
    ASSERT_TRUE(net.PumpUntil([&] { return net.peers.size() == 1; }));

    ServerInfo first;
    first.ip = "::ffff:127.0.0.1";
    first.port = 7070;
    first.name = "Nord";
    // The copy shares the address, while port and name differ, so swapped frames would show.
    ServerInfo second = first;
    second.port = 7072;
    second.name = "Sud";
    TimeWeatherMessage time;
    time.hours = 18;
    time.mins = 45;
    time.weather = 2;
    const NetServer::PeerId peer = net.peers[0];
    ASSERT_TRUE(net.server.Send(peer, T::msg_servers_list, first));
    ASSERT_TRUE(net.server.Send(peer, T::msg_servers_list, second));
    ASSERT_TRUE(net.server.Send(peer, T::msg_timeweather, time));

    FrameParser parser;
    std::vector<ServerFrame> received;
    // The client is read inside the condition, so one thread alternates between the server's
    // sending and the client's receiving.
    ASSERT_TRUE(net.PumpUntil([&] {
        asio::error_code error;
        const size_t ready = client.available(error);
        // Reading only when bytes are waiting keeps read_some from blocking, which would also stop
        // the server from being pumped.
        if (!error && ready > 0) {
            Bytes bytes(ready);
            // read_some may deliver less than was asked for, so the buffer shrinks to the count
            // actually read.
            bytes.resize(client.read_some(asio::buffer(bytes), error));
            parser.Feed(bytes);
            while (auto frame = parser.Next()) received.push_back({0, frame->type, Bytes(frame->payload.begin(), frame->payload.end())});
        }
        return received.size() == 3;
    }));

    ServerInfo firstRead, secondRead;
    TimeWeatherMessage timeRead;
    EXPECT_EQ(received[0].type, T::msg_servers_list);
    ASSERT_TRUE(NetFrame::ReadRecord(received[0].payload, firstRead));
    EXPECT_EQ(received[1].type, T::msg_servers_list);
    ASSERT_TRUE(NetFrame::ReadRecord(received[1].payload, secondRead));
    EXPECT_EQ(received[2].type, T::msg_timeweather);
    ASSERT_TRUE(NetFrame::ReadRecord(received[2].payload, timeRead));
    EXPECT_EQ(firstRead.name, "Nord");
    EXPECT_EQ(secondRead.port, 7072);
    EXPECT_EQ(PayloadOf(timeRead), PayloadOf(time));
}

TEST(ServerRecordsLoopback, ARecordThatCannotTravelSendsNothing)
{
    ServerSide net;
    ASSERT_FALSE(net.listenError);
    asio::ip::tcp::socket client(net.io);
    client.connect(net.Endpoint());
    ASSERT_TRUE(net.PumpUntil([&] { return net.peers.size() == 1; }));
    ChatMessage tooLong;
    // One byte over the limit, the smallest text that must be refused.
    tooLong.chat_message.assign(NetWriter::MaxTextBytes + 1, 'z');
    ChatMessage after;
    after.chat_message = "ok";
    EXPECT_FALSE(net.server.Send(net.peers[0], T::msg_chat, tooLong));
    // A second send on the same peer shows that the refusal leaves the connection usable.
    ASSERT_TRUE(net.server.Send(net.peers[0], T::msg_chat, after));

    // The only bytes on the stream are the frame that could be made.
    Bytes expected;
    NetFrame::Append(expected, T::msg_chat, after);
    Bytes stream;
    ASSERT_TRUE(net.PumpUntil([&] {
        asio::error_code error;
        const size_t ready = client.available(error);
        if (!error && ready > 0) {
            Bytes bytes(ready);
            bytes.resize(client.read_some(asio::buffer(bytes), error));
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
        // Accepts more bytes than expected, so that stray ones end the wait and fail the
        // comparison below. Anything sent for the refused record would come first in the stream
        // and break the match.
        return stream.size() >= expected.size();
    }));
    EXPECT_EQ(stream, expected);
}

} // namespace
