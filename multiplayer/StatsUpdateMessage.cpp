/*
 * Puts a player's totals on the wire and takes them back in the same order, conn_id first; a
 * failed read stops the rest.
 */
#include "multiplayer/StatsUpdateMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void StatsUpdateMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteInt32(xp);
    writer.WriteInt32(money);
    writer.WriteText(fb_id);
}

bool StatsUpdateMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(xp)
        && reader.ReadInt32(money)
        && reader.ReadText(fb_id);
}
