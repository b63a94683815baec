#pragma once

#include "platform/net/MessageBase.h"
#include "platform/net/NetFrame.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The room service's wire format, shared by the client (platform/rooms) and the relay server
// (tools/roomserver): frames of the network layer whose types are the operations below and whose
// payloads are the records below. Everything a record reads is checked against the bytes left
// and against the limits here, on both ends: neither side trusts a count, id or name it receives.
namespace RoomOp {

// Client to server.
constexpr uint16_t Hello = 200;          // HelloRecord: the first operation of every connection
constexpr uint16_t JoinLobby = 201;      // no fields
constexpr uint16_t LeaveLobby = 202;     // no fields
constexpr uint16_t CreateRoom = 203;     // CreateRoomRecord
constexpr uint16_t JoinRoom = 204;       // NameRecord
constexpr uint16_t JoinRandomRoom = 205; // no fields
constexpr uint16_t LeaveRoom = 206;      // no fields
constexpr uint16_t SetRoomOpen = 207;    // FlagRecord
constexpr uint16_t SetNickName = 208;    // NameRecord
constexpr uint16_t RaiseEvent = 209;     // EventRequest

// Server to client.
constexpr uint16_t Welcome = 220;         // no fields: "connected to master"
constexpr uint16_t JoinedLobby = 221;     // no fields
constexpr uint16_t LeftLobby = 222;       // no fields
constexpr uint16_t RoomList = 223;        // RoomListRecord: every room of the application and version
constexpr uint16_t RoomCreated = 224;     // NameRecord; JoinedRoom follows
constexpr uint16_t JoinedRoom = 225;      // JoinedRoomRecord
constexpr uint16_t LeftRoom = 226;        // no fields
constexpr uint16_t PlayerEntered = 227;   // MemberRecord
constexpr uint16_t PlayerLeft = 228;      // MemberRecord
constexpr uint16_t NickNameChanged = 229; // MemberRecord
constexpr uint16_t Event = 230;           // EventDelivery
constexpr uint16_t Failed = 231;          // FailureRecord: an operation the server refused

const char* Name(uint16_t op);

} // namespace RoomOp

// Why the server refused an operation. The codes are the service's own.
enum class RoomError : uint16_t {
    None = 0,
    NameTaken = 1,      // a room of that name exists
    NoSuchRoom = 2,
    RoomClosed = 3,
    RoomFull = 4,
    NoOpenRoom = 5,     // a random join found no open room with a free place
    InvalidName = 6,    // empty, or longer than MaxNameBytes
    InvalidMaxPlayers = 7,
    WrongState = 8,     // not allowed where the client stands (in a room already, not greeted)
};
const char* Describe(RoomError error);

namespace RoomLimits {

// Room names, nicknames, application ids and versions.
constexpr size_t MaxNameBytes = 64;
constexpr int MaxMembers = 8;
// The relayed event's fields before its payload: code (uint16) and sender (int32).
constexpr size_t EventDeliveryHeaderBytes = 6;
// The largest payload whose relayed frame still fits the frame's length field.
constexpr size_t MaxEventPayloadBytes = NetFrame::MaxPayloadBytes - EventDeliveryHeaderBytes;
// Event codes are one byte's worth.
constexpr uint16_t MaxEventCode = 255;

} // namespace RoomLimits

struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = false;

    bool operator==(const RoomInfo&) const = default;
};

struct RoomMember {
    int id = 0;
    std::string nickName;

    bool operator==(const RoomMember&) const = default;
};

struct HelloRecord : MessageBase {
    std::string appId;
    std::string gameVersion;
    std::string nickName;

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;
};

struct NameRecord : MessageBase {
    std::string name;

    NameRecord() = default;
    explicit NameRecord(std::string value) : name(std::move(value)) {}
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;
};

struct FlagRecord : MessageBase {
    bool value = false;

    FlagRecord() = default;
    explicit FlagRecord(bool flag) : value(flag) {}
    void Serialize(NetWriter& writer) const override;
    // Only 0 and 1 are flags.
    bool Deserialize(NetReader& reader) override;
};

struct CreateRoomRecord : MessageBase {
    std::string name;
    bool open = true;
    int maxPlayers = RoomLimits::MaxMembers;

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;
};

struct MemberRecord : MessageBase {
    RoomMember member;

    MemberRecord() = default;
    explicit MemberRecord(RoomMember value) : member(std::move(value)) {}
    void Serialize(NetWriter& writer) const override;
    // Ids are positive.
    bool Deserialize(NetReader& reader) override;
};

struct JoinedRoomRecord : MessageBase {
    std::string name;
    bool open = true;
    int maxPlayers = 0;
    int localMemberId = 0;
    std::vector<RoomMember> members; // the local member among them

    void Serialize(NetWriter& writer) const override;
    // At most MaxMembers members, the local one among them.
    bool Deserialize(NetReader& reader) override;
};

struct RoomListRecord : MessageBase {
    std::vector<RoomInfo> rooms;

    void Serialize(NetWriter& writer) const override;
    // The count is checked against the bytes left before anything is allocated.
    bool Deserialize(NetReader& reader) override;
};

struct FailureRecord : MessageBase {
    uint16_t operation = 0;
    RoomError error = RoomError::None;
    std::string message;

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;
};

// A raise-event: the code, the reliable flag, then the payload to the end of the frame.
struct EventRequest : MessageBase {
    uint16_t code = 0;
    bool reliable = true;
    std::span<const uint8_t> payload; // a view: into the sender's bytes, or into the frame read

    void Serialize(NetWriter& writer) const override;
    // Reads a frame's payload; the payload view points into it. False for a code past
    // MaxEventCode, a flag other than 0 and 1, or a frame too short for the fields.
    static bool Read(std::span<const uint8_t> frame, EventRequest& out);
};

// A relayed event: the code, the sender's member id as the server stamped it, then the payload.
struct EventDelivery : MessageBase {
    uint16_t code = 0;
    int senderId = 0;
    std::span<const uint8_t> payload;

    void Serialize(NetWriter& writer) const override;
    // As EventRequest::Read; the sender's id is positive.
    static bool Read(std::span<const uint8_t> frame, EventDelivery& out);
};
