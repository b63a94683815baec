/*
 * Writes and reads a room's chat record, the id first and then the text.
 */
#include "multiplayer/ChatGPGS.h"

#include "multiplayer/RoomRecordReader.h"
#include "multiplayer/RoomRecordWriter.h"

std::vector<uint8_t> ChatGPGS::Serialize() const
{
    RoomRecordWriter writer;
    writer.WriteInt32(msg_id);
    writer.WriteText(msg_text);
    return writer.Take();
}

std::optional<ChatGPGS> ChatGPGS::Deserialize(std::span<const uint8_t> bytes)
{
    RoomRecordReader reader(bytes);
    ChatGPGS record;
    reader.ReadInt32(record.msg_id);
    reader.ReadText(record.msg_text);
    // A record cut short is dropped whole, so no partial text reaches the chat.
    if (reader.Failed()) return std::nullopt;
    return record;
}
