/*
 * Writes and reads a trailer change as two 32-bit integers, msg_id before trailer; both methods
 * have to keep that order.
 */
#include "multiplayer/ChangeTrailerGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> ChangeTrailerGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(trailer);
    return writer.Take();
}

std::optional<ChangeTrailerGPGS> ChangeTrailerGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    ChangeTrailerGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.trailer);
    // A payload cut short gives no record, not a half-filled one.
    if (reader.Failed()) return std::nullopt;
    return record;
}
