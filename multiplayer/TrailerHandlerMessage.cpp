/*
 * Carries a trailer's position and rotation, keyed by conn_id; both methods must keep the same
 * order, as two vectors cannot be told apart.
 */
#include "multiplayer/TrailerHandlerMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void TrailerHandlerMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteVector3(position);
    writer.WriteVector3(rotation);
}

bool TrailerHandlerMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadVector3(position)
        && reader.ReadVector3(rotation);
}
