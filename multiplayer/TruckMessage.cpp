/*
 * Carries a truck's pose and speed under its conn_id; the reader takes the fields in the writer's
 * order and gives up at the first failure.
 */
#include "multiplayer/TruckMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TruckMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteVector3(position);
    writer.WriteVector3(rotation);
    writer.WriteInt32(speed);
}

bool TruckMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadVector3(position)
        && reader.ReadVector3(rotation)
        && reader.ReadInt32(speed);
}
