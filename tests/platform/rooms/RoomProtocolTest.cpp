// The room service's records: what their readers refuse, and that what they accept survives.
#include "platform/net/NetFrame.h"
#include "platform/net/NetWriter.h"
#include "platform/rooms/RoomProtocol.h"
#include "platform/rooms/RoomWireCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// The inner scope ends the writer before the buffer is returned, so no writer outlives the bytes
// it fills. Callers get a bare payload with no frame header, and can put down fields that no
// record would write together.
Bytes Write(const std::function<void(NetWriter&)>& fields)
{
    Bytes bytes;
    {
        NetWriter writer(bytes);
        fields(writer);
    }
    return bytes;
}

// Goes through the record's own Serialize, so a test that reads the result back checks both halves
// of the format against each other. Like Write, it gives the payload alone.
Bytes Written(const MessageBase& record)
{
    return Write([&](NetWriter& writer) { record.Serialize(writer); });
}

TEST(RoomProtocol, ReadersRefuseWhatNoWriterMakes)
{
    // Each case pairs one damaged payload with the reader that must refuse it. The payload types
    // differ, so the readers are wrapped in lambdas of one signature to share a table.
    struct Case {
        const char* what;
        Bytes payload;
        std::function<bool(const Bytes&)> read;
    };
    // Every reader lambda makes a new record per call, so nothing read in an earlier case can make
    // a later one pass or fail.
    const auto joinedRoom = [](const Bytes& bytes) {
        JoinedRoomRecord record;
        return NetFrame::ReadRecord(bytes, record);
    };
    const auto roomList = [](const Bytes& bytes) {
        RoomListRecord record;
        return NetFrame::ReadRecord(bytes, record);
    };
    const auto member = [](const Bytes& bytes) {
        MemberRecord record;
        return NetFrame::ReadRecord(bytes, record);
    };
    const auto flag = [](const Bytes& bytes) {
        FlagRecord record;
        return NetFrame::ReadRecord(bytes, record);
    };
    const auto create = [](const Bytes& bytes) {
        CreateRoomRecord record;
        return NetFrame::ReadRecord(bytes, record);
    };
    // The two event records are read through their own static Read instead of
    // NetFrame::ReadRecord, because their payload has no length of its own and takes whatever
    // bytes are left.
    const auto request = [](const Bytes& bytes) {
        EventRequest record;
        return EventRequest::Read(bytes, record);
    };
    const auto delivery = [](const Bytes& bytes) {
        EventDelivery record;
        return EventDelivery::Read(bytes, record);
    };
    // Writes a joined-room payload by hand, with member ids running from 1 to members. That leaves
    // one thing wrong per case: joined(1, 9) has a valid local member but too many members, while
    // joined(3, 2) lists ids 1 and 2 and so has no member 3.
    const auto joined = [](int local, int members) {
        return Write([&](NetWriter& w) {
            w.WriteText("ROOM");
            w.WritePackedUInt32(1);
            w.WritePackedUInt32(8);
            w.WriteInt32(local);
            w.WritePackedUInt32(static_cast<uint32_t>(members));
            for (int id = 1; id <= members; ++id) {
                w.WriteInt32(id);
                w.WriteText("p");
            }
        });
    };
    // Works on its own copy. The size is unsigned, so last must not be larger than the payload, or
    // the subtraction wraps round to a huge size.
    const auto cut = [](Bytes bytes, size_t last) {
        bytes.resize(bytes.size() - last);
        return bytes;
    };
    // Several cases sit just past a limit: event code 256 is the first that needs more than one
    // byte, and the cut list still announces three members although the third entry is incomplete.
    // The last case holds two bytes of code and then only part of the sender id.
    const std::vector<Case> cases = {
        {"a room of nine members", joined(1, 9), joinedRoom},
        {"a local member who is not among the members", joined(3, 2), joinedRoom},
        {"a local member id of 0", joined(0, 2), joinedRoom},
        {"a member list cut short", cut(joined(1, 3), 2), joinedRoom},
        {"a member id of 0", Write([](NetWriter& w) { w.WriteInt32(0); w.WriteText("x"); }), member},
        {"a negative member id", Write([](NetWriter& w) { w.WriteInt32(-4); w.WriteText("x"); }), member},
        {"a flag of 2", Bytes{2}, flag},
        {"no flag at all", Bytes{}, flag},
        {"a room without its size", Write([](NetWriter& w) { w.WriteText("ROOM"); w.WritePackedUInt32(1); }), create},
        {"a room size past any count", Write([](NetWriter& w) { w.WriteText("R"); w.WritePackedUInt32(1); w.WritePackedUInt32(70000); }), create},
        // A count that would allocate a million rooms from eight bytes.
        {"a room count past the bytes left", Write([](NetWriter& w) { w.WritePackedUInt32(1000000); w.WriteText("ROOM!!"); }), roomList},
        {"a room entry cut short", Write([](NetWriter& w) { w.WritePackedUInt32(1); w.WriteText("ROOM"); w.WritePackedUInt32(1); }), roomList},
        {"an event code past one byte", Write([](NetWriter& w) { w.WriteUInt16(256); w.WritePackedUInt32(1); }), request},
        {"an event without its flag", Write([](NetWriter& w) { w.WriteUInt16(52); }), request},
        {"a delivery from member 0", Write([](NetWriter& w) { w.WriteUInt16(52); w.WriteInt32(0); }), delivery},
        {"a delivery cut inside its sender", Bytes{52, 0, 1, 0}, delivery},
    };
    // The trace puts the case's description in the failure message, and since EXPECT does not stop
    // the test, one run shows every case that was wrongly accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.read(c.payload));
    }
}

TEST(RoomProtocol, RecordsReadBackAsWritten)
{
    JoinedRoomRecord joined;
    joined.name = "ROOM_3127500";
    joined.open = false;
    joined.maxPlayers = 8;
    joined.localMemberId = 9;
    // The ids are deliberately out of order, so a reader that sorted the members would fail the
    // comparison. The local id 9 has to be in this list, or the reader refuses the record. An
    // empty name and one of 64 characters cover short and long text.
    joined.members = {{4, "Ana"}, {9, ""}, {7, std::string(64, 'n')}};
    JoinedRoomRecord joinedAgain;
    ASSERT_TRUE(NetFrame::ReadRecord(Written(joined), joinedAgain));
    EXPECT_EQ(joinedAgain.name, joined.name);
    EXPECT_EQ(joinedAgain.open, joined.open);
    EXPECT_EQ(joinedAgain.maxPlayers, joined.maxPlayers);
    EXPECT_EQ(joinedAgain.localMemberId, joined.localMemberId);
    EXPECT_EQ(joinedAgain.members, joined.members);

    RoomListRecord list;
    // The value 300 does not fit in one byte, so it shows that larger numbers survive the trip,
    // next to an empty room name.
    list.rooms = {{"A", 1, 4, false}, {"", 8, 8, true}, {"ROOM_1", 300, 8, true}};
    RoomListRecord listAgain;
    ASSERT_TRUE(NetFrame::ReadRecord(Written(list), listAgain));
    EXPECT_EQ(listAgain.rooms, list.rooms);

    // The zero bytes inside the payload would cut it short if it were handled as zero-ended text.
    const Bytes payload = {0x32, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 3, 'A', 'n', 'a'};
    EventRequest request;
    request.code = 51;
    request.reliable = true;
    request.payload = payload;
    // Naming the bytes keeps them alive while requestAgain.payload is compared, so the check holds
    // even if the record only points into them.
    const Bytes wire = Written(request);
    EventRequest requestAgain;
    ASSERT_TRUE(EventRequest::Read(wire, requestAgain));
    EXPECT_EQ(requestAgain.code, 51);
    EXPECT_TRUE(requestAgain.reliable);
    EXPECT_EQ(Bytes(requestAgain.payload.begin(), requestAgain.payload.end()), payload) << "the payload runs to the end";

    // Nothing follows the sender id here. An event without data is valid, unlike a delivery that
    // ends inside its sender.
    EventDelivery empty;
    empty.code = 58;
    empty.senderId = 3;
    EventDelivery emptyAgain;
    ASSERT_TRUE(EventDelivery::Read(Written(empty), emptyAgain));
    EXPECT_EQ(emptyAgain.senderId, 3);
    EXPECT_TRUE(emptyAgain.payload.empty());
}

TEST(RoomProtocol, TheLargestEventPayloadFillsARelayedFrameExactly)
{
    const Bytes largest(RoomLimits::MaxEventPayloadBytes, 0xEE);
    EventDelivery delivery;
    delivery.code = 100;
    delivery.senderId = 2;
    delivery.payload = largest;
    Bytes frame;
    EXPECT_EQ(NetFrame::Append(frame, RoomOp::Event, delivery), NetFrame::Result::Written);
    // Equality, not a mere upper bound, ties the two limits together: the largest event payload
    // plus the code and sender id ahead of it must come to exactly MaxPayloadBytes. Adding a field
    // to EventDelivery without lowering MaxEventPayloadBytes breaks this test.
    EXPECT_EQ(frame.size(), NetFrame::HeaderBytes + NetFrame::MaxPayloadBytes);

    const Bytes tooLarge(RoomLimits::MaxEventPayloadBytes + 1, 0xEE);
    delivery.payload = tooLarge;
    EXPECT_EQ(NetFrame::Append(frame, RoomOp::Event, delivery), NetFrame::Result::PayloadTooLong);
    // The request is smaller than the relayed frame, so whatever the client lets out fits both.
    EventRequest request;
    request.payload = largest;
    EXPECT_LE(Written(request).size(), NetFrame::MaxPayloadBytes);
}

TEST(RoomProtocol, TheWireCheckTakesAnyBytes)
{
    // Well-formed streams of every record, then the same cut and flipped, then noise.
    std::vector<Bytes> inputs;
    Bytes stream = {7};
    HelloRecord hello;
    hello.appId = "app";
    hello.gameVersion = "0.1.0";
    NetFrame::Append(stream, RoomOp::Hello, hello);
    CreateRoomRecord create;
    create.name = "ROOM_1";
    NetFrame::Append(stream, RoomOp::CreateRoom, create);
    JoinedRoomRecord joined;
    joined.name = "ROOM_1";
    joined.localMemberId = 1;
    joined.members = {{1, "a"}};
    NetFrame::Append(stream, RoomOp::JoinedRoom, joined);
    RoomListRecord list;
    list.rooms = {{"ROOM_1", 1, 8, true}};
    NetFrame::Append(stream, RoomOp::RoomList, list);
    const Bytes payload = {1, 2, 3};
    EventDelivery delivery;
    delivery.code = 52;
    delivery.senderId = 1;
    delivery.payload = payload;
    NetFrame::Append(stream, RoomOp::Event, delivery);
    inputs.push_back(stream);
    // The fixed seed makes mt19937 give the same sequence on each run, so a failing input can be
    // produced again.
    std::mt19937 random(39);
    for (int i = 0; i < 3000; ++i) {
        Bytes input = stream;
        // The + 1 lets the length run from 0 up to the whole stream, so some inputs are flipped
        // without being cut.
        input.resize(random() % (stream.size() + 1));
        // Flips zero to three single bits. The empty check comes first because a remainder by a
        // size of 0 is undefined.
        for (int flips = random() % 4; flips > 0 && !input.empty(); --flips) input[random() % input.size()] ^= 1 << (random() % 8);
        inputs.push_back(input);
    }
    for (int i = 0; i < 500; ++i) {
        Bytes noise(random() % 600);
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
        inputs.push_back(noise);
    }
    // The intact stream, the 3000 altered copies and the 500 noise buffers must all give 0, so the
    // result does not tell accepted bytes from refused ones.
    for (const Bytes& input : inputs) EXPECT_EQ(CheckRoomWireBytes(input.data(), input.size()), 0);
}

} // namespace
