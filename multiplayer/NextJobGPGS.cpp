/*
 * Turns the next-job record into twelve bytes and back: three int32s whose order the two methods
 * must share.
 */
#include "multiplayer/NextJobGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> NextJobGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(cargo);
    writer.WriteInt32(dest_city);
    return writer.Take();
}

std::optional<NextJobGPGS> NextJobGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    NextJobGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.cargo);
    reader.ReadInt32(record.dest_city);
    // With 11 bytes the third read fails, and the two fields already filled are dropped with the
    // record.
    if (reader.Failed()) return std::nullopt;
    return record;
}
