#pragma once

#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads a record's fields in the order they were written. Every read checks the bytes left
// first: one that would pass the end (or meets a malformed field) leaves its value untouched and
// fails the reader, and every read after it fails too, so a Deserialize can chain its reads
// with && and learn once whether the whole record was there.
class NetReader {
public:
    explicit NetReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // First byte 252 to 255 begins no packed value and is refused.
    bool ReadPackedUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadFloat32(float& value);
    bool ReadVector3(Vector3& value);
    // The count is checked against the bytes left, and against the longest text a writer
    // sends, before anything is allocated.
    bool ReadText(std::string& value);

    bool Failed() const { return failed_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }

private:
    bool Has(size_t count);
    uint32_t TakeLittleEndian(int bytes);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};
