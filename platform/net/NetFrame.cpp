/*
 * Turns records into length-prefixed frames and payloads back into records. Append serializes
 * straight into the caller's buffer, so it learns the length only afterwards and must patch it in
 * or roll back; AppendPayload knows its size and checks before writing.
 */
#include "platform/net/NetFrame.h"

#include "platform/net/MessageBase.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

namespace NetFrame {
namespace {

void PutUInt16(std::vector<uint8_t>& out, size_t at, size_t value)
{
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace

const char* Describe(Result result)
{
    switch (result) {
    case Result::Written: return "written";
    case Result::TextTooLong: return "a text of 32768 bytes or more";
    case Result::PayloadTooLong: return "a payload longer than 65535 bytes";
    case Result::LocalNotification: return "a local notification type";
    }
    return "?";
}

Result Append(std::vector<uint8_t>& out, uint16_t type, const MessageBase& record)
{
    if (IsLocalNotification(type)) return Result::LocalNotification;
    // Length placeholder and type, the record's fields, then the length filled in.
    const size_t start = out.size();
    Result result = Result::Written;
    size_t payload = 0;
    {
        NetWriter writer(out);
        writer.WriteUInt16(0);
        writer.WriteUInt16(type);
        record.Serialize(writer);
        // Written() counts the header too, which the length field leaves out.
        payload = writer.Written() - HeaderBytes;
        // The text failure is tested first, so it is the one reported when the payload is also too
        // long.
        if (writer.Failed()) result = Result::TextTooLong;
        else if (payload > MaxPayloadBytes) result = Result::PayloadTooLong;
    }
    if (result != Result::Written) {
        // Cuts off only this attempt; frames already in the buffer stay intact.
        out.resize(start);
        return result;
    }
    // A payload of 300 bytes is 0x012C, stored as 2C 01.
    PutUInt16(out, start, payload);
    return result;
}

Result AppendPayload(std::vector<uint8_t>& out, uint16_t type, std::span<const uint8_t> payload)
{
    if (IsLocalNotification(type)) return Result::LocalNotification;
    if (payload.size() > MaxPayloadBytes) return Result::PayloadTooLong;
    const size_t start = out.size();
    out.resize(start + HeaderBytes);
    PutUInt16(out, start, payload.size());
    PutUInt16(out, start + 2, type);
    out.insert(out.end(), payload.begin(), payload.end());
    return Result::Written;
}

bool ReadRecord(std::span<const uint8_t> payload, MessageBase& record)
{
    NetReader reader(payload);
    // The reader's own flag catches a record that ignores a failed read and returns true.
    return record.Deserialize(reader) && !reader.Failed();
}

} // namespace NetFrame
