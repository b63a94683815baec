/*
 * Carries a chat line as a packed connection id followed by the text, and reads them back in that
 * order.
 */
#include "multiplayer/ChatMessage.h"

#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

void ChatMessage::Serialize(NetWriter& writer) const
{
    writer.WritePackedUInt32(conn_id);
    writer.WriteText(chat_message);
}

bool ChatMessage::Deserialize(NetReader& reader)
{
    return reader.ReadPackedUInt32(conn_id)
        && reader.ReadText(chat_message);
}
