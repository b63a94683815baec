/*
 * Carries five horn and lamp numbers after conn_id. The fields start at 0, which is a real value,
 * so a sender must itself put -50 in those it wants left alone.
 */
#include "multiplayer/TruckStatsMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TruckStatsMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteInt32(horn);
    writer.WriteInt32(blinkers);
    writer.WriteInt32(headlights);
    writer.WriteInt32(stoplights);
    writer.WriteInt32(rearlights);
}

bool TruckStatsMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(horn)
        && reader.ReadInt32(blinkers)
        && reader.ReadInt32(headlights)
        && reader.ReadInt32(stoplights)
        && reader.ReadInt32(rearlights);
}
