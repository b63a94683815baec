/*
 * Packs a job into five int32 values and reads them back in the same order.
 */
#include "multiplayer/SpawnPointMessage.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> SpawnPointMessage::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(cargo);
    writer.WriteInt32(from_city);
    writer.WriteInt32(dest_city);
    writer.WriteInt32(reward);
    return writer.Take();
}

std::optional<SpawnPointMessage> SpawnPointMessage::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    SpawnPointMessage record;
    // The reads go unchecked one by one; Failed() after the last answers for them all, so a partly
    // filled record is not returned.
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.cargo);
    reader.ReadInt32(record.from_city);
    reader.ReadInt32(record.dest_city);
    reader.ReadInt32(record.reward);
    if (reader.Failed()) return std::nullopt;
    return record;
}
