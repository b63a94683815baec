/*
 * Splits a byte buffer into frames and checks that whatever the room readers accept also survives
 * a round trip. CheckRoomWireBytes feeds a FrameParser and hands each payload to the function that
 * ReaderOf picks from the readers table. A payload that its reader refuses ends that check
 * quietly; an accepted one must keep its bounds and come back equal after passing through Written.
 * Failures end in Require, which stops the process, so the check functions return nothing.
 */
#include "platform/rooms/RoomWireCheck.h"

#include "platform/net/FrameParser.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetWriter.h"
#include "platform/rooms/RoomProtocol.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void Require(bool promise)
{
    // Unlike assert, this does not depend on NDEBUG, so the checks hold in release builds too.
    if (!promise) std::abort();
}

std::vector<uint8_t> Written(const MessageBase& record)
{
    std::vector<uint8_t> bytes;
    {
        // The block ends the writer's life before the vector is returned.
        NetWriter writer(bytes);
        record.Serialize(writer);
    }
    return bytes;
}

bool Inside(std::span<const uint8_t> part, std::span<const uint8_t> whole)
{
    // Asks for more than containment: the part must end exactly where the whole ends. In a whole
    // of 10 bytes, a part starting at offset 3 passes with 7 bytes and fails with 5.
    return part.data() >= whole.data() && part.data() + part.size() == whole.data() + whole.size();
}

// A record read from the frame, written again and read back, must be what was read; and the
// writing never takes more bytes than the reading did (packed values only get shorter).
template <class Record, class Same> void CheckRecord(std::span<const uint8_t> payload, Same same)
{
    Record read;
    // Refusing the input is a valid answer. Refusing the bytes written from an accepted record,
    // further down, is not.
    if (!NetFrame::ReadRecord(payload, read)) return;
    const std::vector<uint8_t> again = Written(read);
    Require(again.size() <= payload.size());
    Record reread;
    Require(NetFrame::ReadRecord(again, reread));
    Require(same(read, reread));
}

void CheckEventRequest(std::span<const uint8_t> payload)
{
    EventRequest read;
    if (!EventRequest::Read(payload, read)) return;
    // The event payload is a view into the frame, so its position is checked as well as the code's
    // bound.
    Require(read.code <= RoomLimits::MaxEventCode && Inside(read.payload, payload));
    const std::vector<uint8_t> again = Written(read);
    EventRequest reread;
    Require(EventRequest::Read(again, reread));
    // The two payloads view different buffers, so their bytes are compared. The four-iterator form
    // of std::equal also compares lengths, so a shortened payload counts as different instead of
    // being read past its end.
    Require(reread.code == read.code && reread.reliable == read.reliable &&
            std::equal(read.payload.begin(), read.payload.end(), reread.payload.begin(), reread.payload.end()));
}

void CheckEventDelivery(std::span<const uint8_t> payload)
{
    EventDelivery read;
    if (!EventDelivery::Read(payload, read)) return;
    Require(read.code <= RoomLimits::MaxEventCode && read.senderId > 0 && Inside(read.payload, payload));
    const std::vector<uint8_t> again = Written(read);
    EventDelivery reread;
    Require(EventDelivery::Read(again, reread));
    Require(reread.code == read.code && reread.senderId == read.senderId &&
            std::equal(read.payload.begin(), read.payload.end(), reread.payload.begin(), reread.payload.end()));
}

void CheckJoinedRoom(std::span<const uint8_t> payload)
{
    CheckRecord<JoinedRoomRecord>(payload, [](const JoinedRoomRecord& a, const JoinedRoomRecord& b) {
        // These bounds are tested inside the comparison, so they run once the second read has
        // succeeded; a is the record as read from the frame.
        Require(a.members.size() <= static_cast<size_t>(RoomLimits::MaxMembers) && a.localMemberId > 0);
        return a.name == b.name && a.open == b.open && a.maxPlayers == b.maxPlayers &&
               a.localMemberId == b.localMemberId && a.members == b.members;
    });
}

void CheckRoomList(std::span<const uint8_t> payload)
{
    CheckRecord<RoomListRecord>(payload, [](const RoomListRecord& a, const RoomListRecord& b) {
        return a.rooms == b.rooms;
    });
}

using Reader = void (*)(std::span<const uint8_t>);

// ReaderOf picks entries by position, so moving one here means changing its index there. The
// lambdas capture nothing, which lets them convert to plain function pointers.
const std::array<Reader, 10> readers = {
    [](std::span<const uint8_t> p) {
        CheckRecord<HelloRecord>(p, [](const HelloRecord& a, const HelloRecord& b) {
            return a.appId == b.appId && a.gameVersion == b.gameVersion && a.nickName == b.nickName;
        });
    },
    [](std::span<const uint8_t> p) {
        CheckRecord<NameRecord>(p, [](const NameRecord& a, const NameRecord& b) { return a.name == b.name; });
    },
    [](std::span<const uint8_t> p) {
        CheckRecord<FlagRecord>(p, [](const FlagRecord& a, const FlagRecord& b) { return a.value == b.value; });
    },
    [](std::span<const uint8_t> p) {
        CheckRecord<CreateRoomRecord>(p, [](const CreateRoomRecord& a, const CreateRoomRecord& b) {
            return a.name == b.name && a.open == b.open && a.maxPlayers == b.maxPlayers;
        });
    },
    [](std::span<const uint8_t> p) {
        CheckRecord<MemberRecord>(p, [](const MemberRecord& a, const MemberRecord& b) {
            Require(a.member.id > 0);
            return a.member == b.member;
        });
    },
    CheckJoinedRoom,
    CheckRoomList,
    [](std::span<const uint8_t> p) {
        CheckRecord<FailureRecord>(p, [](const FailureRecord& a, const FailureRecord& b) {
            return a.operation == b.operation && a.error == b.error && a.message == b.message;
        });
    },
    CheckEventRequest,
    CheckEventDelivery,
};

Reader ReaderOf(uint16_t type)
{
    // Operations that carry the same record share a reader.
    switch (type) {
    case RoomOp::Hello: return readers[0];
    case RoomOp::JoinRoom:
    case RoomOp::SetNickName:
    case RoomOp::RoomCreated: return readers[1];
    case RoomOp::SetRoomOpen: return readers[2];
    case RoomOp::CreateRoom: return readers[3];
    case RoomOp::PlayerEntered:
    case RoomOp::PlayerLeft:
    case RoomOp::NickNameChanged: return readers[4];
    case RoomOp::JoinedRoom: return readers[5];
    case RoomOp::RoomList: return readers[6];
    case RoomOp::Failed: return readers[7];
    case RoomOp::RaiseEvent: return readers[8];
    case RoomOp::Event: return readers[9];
    // The remainder keeps the index inside the table: with 10 readers, an unlisted type 57 goes to
    // entry 7.
    default: return readers[type % readers.size()];
    }
}

} // namespace

int CheckRoomWireBytes(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // Gives 1 to 64, never 0, so the loop below moves forward. A first byte of 130 gives 130 % 64
    // = 2, hence pieces of 3 bytes.
    const size_t piece = 1 + data[0] % 64;
    const std::span<const uint8_t> stream(data + 1, size - 1);
    FrameParser parser;
    for (size_t at = 0; at < stream.size(); at += piece) {
        // The last piece is cut to what is left: 10 bytes in pieces of 4 go in as 4, 4 and 2.
        // Frames are drained after each piece, so a payload is used before more bytes reach the
        // parser.
        parser.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        while (const auto frame = parser.Next()) ReaderOf(frame->type)(frame->payload);
    }
    return 0;
}
