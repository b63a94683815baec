/*
 * Writes and reads one server entry, with the field order shared by both methods.
 */
#include "multiplayer/ServerInfo.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void ServerInfo::Serialize(NetWriter& writer) const
{
    writer.WriteText(ip);
    writer.WriteInt32(port);
    writer.WriteText(name);
    writer.WriteInt32(curr_players);
    writer.WriteInt32(max_players);
}

bool ServerInfo::Deserialize(NetReader& reader)
{
    // Stops at the first failed read, so a false result can leave earlier fields already
    // overwritten.
    return reader.ReadText(ip)
        && reader.ReadInt32(port)
        && reader.ReadText(name)
        && reader.ReadInt32(curr_players)
        && reader.ReadInt32(max_players);
}
