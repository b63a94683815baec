#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Writes the fields of a room event's record one after another, with no header and no padding:
// little-endian int32s, floats widened to little-endian binary64, and texts as a LEB128 byte
// count followed by their UTF-8 bytes. Every member runs this same code to read them back.
class RoomRecordWriter {
public:
    // A longer text would need a count the room's records never carry; it is refused.
    static constexpr size_t MaxTextBytes = 32767;

    void WriteInt32(int32_t value);
    void WriteFloat64(float value);
    // A text past MaxTextBytes fails the writer; nothing of it is written.
    void WriteText(std::string_view text);

    bool Failed() const { return failed_; }
    // The bytes written, or none once a field was refused, so a half record is never sent.
    std::vector<uint8_t> Take();

private:
    void WriteLittleEndian(uint64_t value, int bytes);

    std::vector<uint8_t> bytes_;
    bool failed_ = false;
};
