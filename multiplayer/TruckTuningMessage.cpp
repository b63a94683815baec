/*
 * Carries a truck's whole tuning, fifteen fields in one fixed order. None of them can say
 * "unchanged", so a sender that alters one part must fill in the others too, or their defaults go
 * out: -1 for parts, 0 for wheels and paint.
 */
#include "multiplayer/TruckTuningMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TruckTuningMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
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
    // The one text among the numbers; it must keep its place between paint and flags on both
    // sides, or the reads after it go astray.
    writer.WriteText(nameplate_id);
    writer.WriteInt32(small_flag_id);
    writer.WriteInt32(big_flag_id);
    writer.WriteInt32(flag_material_id);
}

bool TruckTuningMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(antenna_id)
        && reader.ReadInt32(beacon_id)
        && reader.ReadInt32(bullbar_id)
        && reader.ReadInt32(exhaust_id)
        && reader.ReadInt32(grillleds_id)
        && reader.ReadInt32(toprollbar_id)
        && reader.ReadInt32(framecover_id)
        && reader.ReadInt32(wheelsf_id)
        && reader.ReadInt32(wheelsr_id)
        && reader.ReadInt32(paint_id)
        && reader.ReadText(nameplate_id)
        && reader.ReadInt32(small_flag_id)
        && reader.ReadInt32(big_flag_id)
        && reader.ReadInt32(flag_material_id);
}
