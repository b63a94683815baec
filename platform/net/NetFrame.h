#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class MessageBase;

// One message on the stream: payload length (uint16), message type (uint16), both
// little-endian, then the payload. Frames follow one another with nothing between them.
namespace NetFrame {

constexpr size_t HeaderBytes = 4;
constexpr size_t MaxPayloadBytes = 0xFFFF;

// The client networking's own notifications, raised locally: never written to a stream, and a
// stream that carries one is refused.
constexpr uint16_t Connected = 32;
constexpr uint16_t Disconnected = 33;
constexpr uint16_t Error = 34;
constexpr bool IsLocalNotification(uint16_t type) { return type >= Connected && type <= Error; }

enum class Result {
    Written,
    TextTooLong,        // a text of 32768 bytes or more
    PayloadTooLong,     // more than the uint16 length can carry
    LocalNotification,  // types 32 to 34 never travel
};
const char* Describe(Result result);

// Appends a whole frame of the record to `out`, or nothing at all when the frame cannot be made.
Result Append(std::vector<uint8_t>& out, uint16_t type, const MessageBase& record);
// The same for a payload already written (a server relaying what it received).
Result AppendPayload(std::vector<uint8_t>& out, uint16_t type, std::span<const uint8_t> payload);

// Reads a payload as a record; false when the payload is too short for it. Bytes after the
// record are ignored.
bool ReadRecord(std::span<const uint8_t> payload, MessageBase& record);

} // namespace NetFrame
