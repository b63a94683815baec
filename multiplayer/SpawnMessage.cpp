/*
 * Turns a spawn into a run of untagged fields and back; a field is known only by its place in the
 * run.
 */
#include "multiplayer/SpawnMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void SpawnMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WritePackedUInt32(truck_id);
    writer.WriteText(username);
    writer.WriteVector3(position);
    writer.WriteInt32(trailer_id);
    writer.WriteInt32(xp);
    writer.WriteInt32(money);
    writer.WriteText(fb_id);
}

bool SpawnMessage::Deserialize(NetReader& reader)
{
    // The && chain stops at the first failed read, with earlier fields already overwritten, so
    // false means a half-filled message.
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadPackedUInt32(truck_id)
        && reader.ReadText(username)
        && reader.ReadVector3(position)
        && reader.ReadInt32(trailer_id)
        && reader.ReadInt32(xp)
        && reader.ReadInt32(money)
        && reader.ReadText(fb_id);
}
