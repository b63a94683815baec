/*
 * Packs a pose and speed into bytes and rebuilds them, in one field order that both methods must
 * share.
 */
#include "multiplayer/TrailerHandlerGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> TrailerHandlerGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    // The floats go through the Float64 calls, and widening a float to a double loses nothing; the
    // reader must use the same width, or the fields after it shift.
    writer.WriteFloat64(positionX);
    writer.WriteFloat64(positionY);
    writer.WriteFloat64(positionZ);
    writer.WriteFloat64(rotationX);
    writer.WriteFloat64(rotationY);
    writer.WriteFloat64(rotationZ);
    writer.WriteInt32(speed);
    return writer.Take();
}

std::optional<TrailerHandlerGPGS> TrailerHandlerGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    TrailerHandlerGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadFloat64(record.positionX);
    reader.ReadFloat64(record.positionY);
    reader.ReadFloat64(record.positionZ);
    reader.ReadFloat64(record.rotationX);
    reader.ReadFloat64(record.rotationY);
    reader.ReadFloat64(record.rotationZ);
    reader.ReadInt32(record.speed);
    if (reader.Failed()) return std::nullopt;
    return record;
}
