/*
 * Carries conn_id, spawn_destroy and trailer_id in that order; swapping the two int32 fields on
 * one side would still read without failing.
 */
#include "multiplayer/TrailerMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TrailerMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteInt32(spawn_destroy);
    writer.WriteInt32(trailer_id);
}

bool TrailerMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(spawn_destroy)
        && reader.ReadInt32(trailer_id);
}
