/*
 * Sends hours and mins as separate numbers, then weather, and reads them back alike.
 */
#include "multiplayer/TimeWeatherMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TimeWeatherMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteInt32(hours);
    writer.WriteInt32(mins);
    writer.WriteInt32(weather);
}

bool TimeWeatherMessage::Deserialize(NetReader& reader)
{
    // False at the first field that fails; those after it keep their old values.
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(hours)
        && reader.ReadInt32(mins)
        && reader.ReadInt32(weather);
}
