/*
 * Turns the protocol's records into bytes and back, and gives operations and errors readable
 * names. The bytes carry no field names, so each record's writer and reader must handle the same
 * fields in the same order. Readers stop at the first field that is missing or out of range and
 * return false; a record may then be half filled and must be discarded. The two event records are
 * read by static functions over the whole frame instead, which lets their payload stay a view.
 */
#include "platform/rooms/RoomProtocol.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

namespace {

// Counts and flags travel packed; each reader bounds what it accepts.
bool ReadBounded(NetReader& reader, uint32_t maximum, uint32_t& value)
{
    // The maximum itself is accepted: with 8, a value of 8 passes and 9 fails. A refused number is
    // already in value by then, so callers must return before using it.
    if (!reader.ReadPackedUInt32(value)) return false;
    return value <= maximum;
}

bool ReadFlag(NetReader& reader, bool& flag)
{
    // Reading into a local leaves the caller's flag unchanged unless the value was 0 or 1.
    uint32_t value = 0;
    if (!ReadBounded(reader, 1, value)) return false;
    flag = value == 1;
    return true;
}

void WriteFlag(NetWriter& writer, bool flag) { writer.WritePackedUInt32(flag ? 1 : 0); }

// Player counts and maxima are small: anything past this is no count at all.
constexpr uint32_t MaxCount = 0xFFFF;
// A room list entry is at least an empty name (2), players, maximum and flag (1 each).
constexpr size_t MinRoomEntryBytes = 5;

} // namespace

namespace RoomOp {

// The client passes operation numbers straight from a failure frame, so an unlisted number must
// still give a printable name.
const char* Name(uint16_t op)
{
    switch (op) {
    case Hello: return "hello";
    case JoinLobby: return "join lobby";
    case LeaveLobby: return "leave lobby";
    case CreateRoom: return "create room";
    case JoinRoom: return "join room";
    case JoinRandomRoom: return "join random room";
    case LeaveRoom: return "leave room";
    case SetRoomOpen: return "set room open";
    case SetNickName: return "set nickname";
    case RaiseEvent: return "raise event";
    case Welcome: return "welcome";
    case JoinedLobby: return "joined lobby";
    case LeftLobby: return "left lobby";
    case RoomList: return "room list";
    case RoomCreated: return "room created";
    case JoinedRoom: return "joined room";
    case LeftRoom: return "left room";
    case PlayerEntered: return "player entered";
    case PlayerLeft: return "player left";
    case NickNameChanged: return "nickname changed";
    case Event: return "event";
    case Failed: return "failed";
    default: return "unknown";
    }
}

} // namespace RoomOp

// The texts spell out the limits 64 and 8, so they must change together with RoomLimits.
const char* Describe(RoomError error)
{
    switch (error) {
    case RoomError::None: return "no error";
    case RoomError::NameTaken: return "a room of that name exists";
    case RoomError::NoSuchRoom: return "no room of that name";
    case RoomError::RoomClosed: return "the room is closed";
    case RoomError::RoomFull: return "the room is full";
    case RoomError::NoOpenRoom: return "no open room with a free place";
    case RoomError::InvalidName: return "a name must be 1 to 64 bytes";
    case RoomError::InvalidMaxPlayers: return "a room holds 1 to 8 members";
    case RoomError::WrongState: return "not allowed now";
    }
    // Reached for codes outside the enum, which a received FailureRecord can hold.
    return "unknown error";
}

void HelloRecord::Serialize(NetWriter& writer) const
{
    writer.WriteText(appId);
    writer.WriteText(gameVersion);
    writer.WriteText(nickName);
}

bool HelloRecord::Deserialize(NetReader& reader)
{
    // Evaluation stops at the first text that cannot be read, leaving the later fields as they
    // were.
    return reader.ReadText(appId) && reader.ReadText(gameVersion) && reader.ReadText(nickName);
}

void NameRecord::Serialize(NetWriter& writer) const { writer.WriteText(name); }

bool NameRecord::Deserialize(NetReader& reader) { return reader.ReadText(name); }

void FlagRecord::Serialize(NetWriter& writer) const { WriteFlag(writer, value); }

bool FlagRecord::Deserialize(NetReader& reader) { return ReadFlag(reader, value); }

void CreateRoomRecord::Serialize(NetWriter& writer) const
{
    writer.WriteText(name);
    WriteFlag(writer, open);
    // A negative size is sent as 0. Cast directly, -1 would become 4294967295, which the reader
    // refuses as malformed.
    writer.WritePackedUInt32(maxPlayers < 0 ? 0 : static_cast<uint32_t>(maxPlayers));
}

bool CreateRoomRecord::Deserialize(NetReader& reader)
{
    uint32_t maximum = 0;
    // The bound here is the loose MaxCount, not the room limit: a size of 20 still reads as a
    // valid record, and judging it is left to whoever receives it.
    if (!reader.ReadText(name) || !ReadFlag(reader, open) || !ReadBounded(reader, MaxCount, maximum)) return false;
    maxPlayers = static_cast<int>(maximum);
    return true;
}

namespace {

// Shared by the single-member record and the joined-room record, so both use one layout for a
// member.
void WriteMember(NetWriter& writer, const RoomMember& member)
{
    writer.WriteInt32(member.id);
    writer.WriteText(member.nickName);
}

bool ReadMember(NetReader& reader, RoomMember& member)
{
    int32_t id = 0;
    // Refusing ids of 0 and below keeps 0 free to mean no member, as the client uses it outside a
    // room.
    if (!reader.ReadInt32(id) || id <= 0 || !reader.ReadText(member.nickName)) return false;
    member.id = id;
    return true;
}

} // namespace

void MemberRecord::Serialize(NetWriter& writer) const { WriteMember(writer, member); }

bool MemberRecord::Deserialize(NetReader& reader) { return ReadMember(reader, member); }

void JoinedRoomRecord::Serialize(NetWriter& writer) const
{
    writer.WriteText(name);
    WriteFlag(writer, open);
    writer.WritePackedUInt32(static_cast<uint32_t>(maxPlayers));
    writer.WriteInt32(localMemberId);
    writer.WritePackedUInt32(static_cast<uint32_t>(members.size()));
    for (const RoomMember& member : members) WriteMember(writer, member);
}

bool JoinedRoomRecord::Deserialize(NetReader& reader)
{
    uint32_t maximum = 0;
    uint32_t count = 0;
    int32_t local = 0;
    // Both the maximum and the member count are held to MaxMembers, so the allocation below is at
    // most 8 entries whatever the frame claims.
    if (!reader.ReadText(name) || !ReadFlag(reader, open) || !ReadBounded(reader, RoomLimits::MaxMembers, maximum) ||
        !reader.ReadInt32(local) || local <= 0 || !ReadBounded(reader, RoomLimits::MaxMembers, count))
        return false;
    maxPlayers = static_cast<int>(maximum);
    localMemberId = local;
    members.assign(count, RoomMember{});
    bool localListed = false;
    for (RoomMember& member : members) {
        if (!ReadMember(reader, member)) return false;
        // The loop goes on after a match, since the remaining members must still be read.
        localListed = localListed || member.id == local;
    }
    // With local id 3, members 1 and 3 pass while 1 and 2 fail. An empty list fails too.
    return localListed;
}

void RoomListRecord::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(static_cast<uint32_t>(rooms.size()));
    for (const RoomInfo& room : rooms) {
        writer.WriteText(room.name);
        writer.WritePackedUInt32(static_cast<uint32_t>(room.players));
        writer.WritePackedUInt32(static_cast<uint32_t>(room.maxPlayers));
        WriteFlag(writer, room.open);
    }
}

bool RoomListRecord::Deserialize(NetReader& reader)
{
    uint32_t count = 0;
    // The count is read first, so Remaining() covers the entries alone. With 23 bytes left, 23 / 5
    // = 4, and a count of 5 is refused. Dividing also avoids the overflow that multiplying a huge
    // count could cause.
    if (!reader.ReadPackedUInt32(count) || count > reader.Remaining() / MinRoomEntryBytes) return false;
    rooms.assign(count, RoomInfo{});
    for (RoomInfo& room : rooms) {
        uint32_t players = 0;
        uint32_t maximum = 0;
        // The count check assumed the smallest entries, so longer names can still run out of bytes
        // here and fail the whole list.
        if (!reader.ReadText(room.name) || !ReadBounded(reader, MaxCount, players) ||
            !ReadBounded(reader, MaxCount, maximum) || !ReadFlag(reader, room.open))
            return false;
        room.players = static_cast<int>(players);
        room.maxPlayers = static_cast<int>(maximum);
    }
    return true;
}

void FailureRecord::Serialize(NetWriter& writer) const
{
    writer.WriteUInt16(operation);
    writer.WriteUInt16(static_cast<uint16_t>(error));
    writer.WriteText(message);
}

bool FailureRecord::Deserialize(NetReader& reader)
{
    uint16_t code = 0;
    if (!reader.ReadUInt16(operation) || !reader.ReadUInt16(code) || !reader.ReadText(message)) return false;
    // The code is not checked against the enum: its fixed uint16_t type can hold any received
    // value, and Describe has a text for unknown ones.
    error = static_cast<RoomError>(code);
    return true;
}

void EventRequest::Serialize(NetWriter& writer) const
{
    writer.WriteUInt16(code);
    WriteFlag(writer, reliable);
    // The payload has no length of its own and runs to the end of the frame, so it must stay the
    // last field written.
    writer.WriteBytes(payload);
}

bool EventRequest::Read(std::span<const uint8_t> frame, EventRequest& out)
{
    NetReader reader(frame);
    uint16_t code = 0;
    bool reliable = false;
    // The code travels as 16 bits, so a value such as 256 is seen and refused instead of being cut
    // to a byte. The output is touched only after every check has passed.
    if (!reader.ReadUInt16(code) || code > RoomLimits::MaxEventCode || !ReadFlag(reader, reliable)) return false;
    out.code = code;
    out.reliable = reliable;
    // The fields take 3 bytes, so a 10-byte frame leaves a payload of 7 and a 3-byte frame an
    // empty one. The view is valid only as long as the frame's bytes.
    out.payload = frame.subspan(reader.Position());
    return true;
}

void EventDelivery::Serialize(NetWriter& writer) const
{
    // Code and sender id make up the 6 bytes of EventDeliveryHeaderBytes. A field added here must
    // be counted there, or the largest payload would no longer fit a frame.
    writer.WriteUInt16(code);
    writer.WriteInt32(senderId);
    writer.WriteBytes(payload);
}

bool EventDelivery::Read(std::span<const uint8_t> frame, EventDelivery& out)
{
    NetReader reader(frame);
    uint16_t code = 0;
    int32_t sender = 0;
    if (!reader.ReadUInt16(code) || code > RoomLimits::MaxEventCode || !reader.ReadInt32(sender) || sender <= 0)
        return false;
    out.code = code;
    out.senderId = sender;
    // Starts after the 6 header bytes: a 10-byte frame gives a payload of 4.
    out.payload = frame.subspan(reader.Position());
    return true;
}
