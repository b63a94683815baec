/*
 * Turns one lamp and horn record into bytes and back, as seven 32-bit integers with msg_id first
 * and money last. Both methods must go through the fields in the same order.
 */
#include "multiplayer/VehicleStatsGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> VehicleStatsGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(horn);
    writer.WriteInt32(blinkers);
    writer.WriteInt32(headlights);
    writer.WriteInt32(stoplights);
    writer.WriteInt32(rearlights);
    writer.WriteInt32(money);
    return writer.Take();
}

std::optional<VehicleStatsGPGS> VehicleStatsGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    VehicleStatsGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.horn);
    reader.ReadInt32(record.blinkers);
    reader.ReadInt32(record.headlights);
    reader.ReadInt32(record.stoplights);
    reader.ReadInt32(record.rearlights);
    reader.ReadInt32(record.money);
    // One check after the last read covers the whole record, so a short payload gives no record
    // rather than a half-filled one.
    if (reader.Failed()) return std::nullopt;
    return record;
}
