/*
 * One field order serves both directions, so a change to either method needs the same change in
 * the other; reading stops at the first field that fails and leaves the later ones as they were.
 */
#include "tools/masterserver/ServerRegistration.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void ServerRegistration::Serialize(NetWriter& writer) const
{
    writer.WriteText(name);
    writer.WriteInt32(port);
    writer.WriteInt32(max_players);
    writer.WriteInt32(curr_players);
}

bool ServerRegistration::Deserialize(NetReader& reader)
{
    return reader.ReadText(name) && reader.ReadInt32(port) && reader.ReadInt32(max_players) && reader.ReadInt32(curr_players);
}
