#pragma once

#include "multiplayer/RoomEventRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// What the room controllers call to send and read the room's records through the engine's room
// service: a record goes out under its code, reliably, to every other member of the room; a
// payload comes back as the record of its code, or as nothing when it ends too soon.
namespace RoomEvents {

// Raises the event with the reliable flag. False when the bytes were not sent: no room, a payload
// the service refuses, or an empty one (a record whose text was too long to travel).
bool SendPayload(uint8_t code, std::span<const uint8_t> payload);
// The one log line of a payload that did not hold its record.
void LogDropped(uint8_t code, size_t payloadBytes);

// Stamps the code's msg_id into the record, so every sender writes what the table gives.
template <uint8_t Code> bool Send(typename RoomEventRecord<Code>::Record record)
{
    record.msg_id = RoomEventRecord<Code>::MsgId;
    return SendPayload(Code, record.Serialize());
}

inline bool SendRequestSpawn() { return SendPayload(58, RequestSpawnPayload()); }

template <uint8_t Code> std::optional<typename RoomEventRecord<Code>::Record> Read(std::span<const uint8_t> payload)
{
    auto record = RoomEventRecord<Code>::Record::Deserialize(payload);
    if (!record) LogDropped(Code, payload.size());
    return record;
}

} // namespace RoomEvents
