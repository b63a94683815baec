#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads a room event's record in the order it was written. Every read checks the bytes left
// first; one that would pass the end, or meets a bad text count, leaves its value untouched and
// fails the reader, and every read after it fails too, so a Deserialize chains its reads and
// learns once whether the whole record was there. Bytes after the record are not looked at.
class RoomRecordReader {
public:
    explicit RoomRecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ReadInt32(int32_t& value);
    // Narrowed to a float as it arrives; what the bytes say is kept, infinities and NaN too.
    bool ReadFloat64(float& value);
    // A count of more than five bytes, one above 32 bits, or one past the bytes left is refused
    // before anything is allocated.
    bool ReadText(std::string& value);

    bool Failed() const { return failed_; }

private:
    bool Has(size_t count);
    bool ReadCount(uint32_t& count);
    uint64_t TakeLittleEndian(int bytes);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};
