/*
 * Sends a connection id in packed form and a truck id in plain form; reading has to mirror both
 * order and form.
 */
#include "multiplayer/ChangeTruckMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void ChangeTruckMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteInt32(new_truck_id);
}

bool ChangeTruckMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadInt32(new_truck_id);
}
