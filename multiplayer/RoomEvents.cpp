/*
 * Passes serialized records to the room service's client and logs those that cannot be sent or
 * read.
 */
#include "multiplayer/RoomEvents.h"

#include "platform/engine/Log.h"
#include "multiplayer/RoomRecordWriter.h"
#include "platform/rooms/RoomService.h"

namespace RoomEvents {

bool SendPayload(uint8_t code, std::span<const uint8_t> payload)
{
    // Even event 58, which has no record, carries one byte, so empty bytes mean the writer refused
    // a text.
    if (payload.empty()) {
        Log::Error("room event ", static_cast<int>(code), " not sent: a text longer than ",
                   RoomRecordWriter::MaxTextBytes, " bytes");
        return false;
    }
    return RoomService::Current().Client().RaiseEvent(code, payload, true);
}

void LogDropped(uint8_t code, size_t payloadBytes)
{
    Log::Warning("room event ", static_cast<int>(code), " dropped: its ", payloadBytes,
                 " bytes do not hold its record");
}

} // namespace RoomEvents
