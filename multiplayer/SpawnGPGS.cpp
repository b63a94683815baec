/*
 * Turns a spawn record into bytes and back, three int32s followed by the username, in one shared
 * order.
 */
#include "multiplayer/SpawnGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> SpawnGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(veh_id);
    writer.WriteInt32(cargo_id);
    // The only field that can be refused; past 32767 bytes, Take drops the three numbers too.
    writer.WriteText(username);
    return writer.Take();
}

std::optional<SpawnGPGS> SpawnGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    SpawnGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.veh_id);
    reader.ReadInt32(record.cargo_id);
    reader.ReadText(record.username);
    if (reader.Failed()) return std::nullopt;
    return record;
}
