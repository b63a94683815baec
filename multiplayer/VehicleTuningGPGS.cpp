/*
 * Packs the fitted tuning of a truck into bytes and unpacks it again. The payload carries no field
 * names, so a value is known only by its place, and a field added or moved in Serialize needs the
 * same change in Deserialize.
 */
#include "multiplayer/VehicleTuningGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> VehicleTuningGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteInt32(antenna_id);
    writer.WriteInt32(beacon_id);
    writer.WriteInt32(bullbar_id);
    writer.WriteInt32(exhaust_id);
    writer.WriteInt32(grillleds_id);
    writer.WriteInt32(toprollbar_id);
    writer.WriteInt32(framecover_id);
    writer.WriteInt32(wheelsf_id);
    writer.WriteInt32(wheelsr_id);
    writer.WriteInt32(paint_id);
    // The plate text travels between the paint and the flags, while VehicleMultiplayer::SetTuning
    // takes it before the wheels. Its length varies, so the three flag values after it have no
    // fixed offset.
    writer.WriteText(nameplate_id);
    writer.WriteInt32(small_flag_id);
    writer.WriteInt32(big_flag_id);
    writer.WriteInt32(flag_material_id);
    return writer.Take();
}

std::optional<VehicleTuningGPGS> VehicleTuningGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    VehicleTuningGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadInt32(record.antenna_id);
    reader.ReadInt32(record.beacon_id);
    reader.ReadInt32(record.bullbar_id);
    reader.ReadInt32(record.exhaust_id);
    reader.ReadInt32(record.grillleds_id);
    reader.ReadInt32(record.toprollbar_id);
    reader.ReadInt32(record.framecover_id);
    reader.ReadInt32(record.wheelsf_id);
    reader.ReadInt32(record.wheelsr_id);
    reader.ReadInt32(record.paint_id);
    reader.ReadText(record.nameplate_id);
    reader.ReadInt32(record.small_flag_id);
    reader.ReadInt32(record.big_flag_id);
    reader.ReadInt32(record.flag_material_id);
    if (reader.Failed()) return std::nullopt;
    return record;
}
