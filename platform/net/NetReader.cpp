/*
 * Decodes fields from a byte span by moving position_ forward. Has gates the reads and latches
 * failed_, so TakeLittleEndian can index without a check of its own. The encodings mirror those in
 * NetWriter, and a change to either side must be made to both.
 */
#include "platform/net/NetReader.h"

#include "platform/net/NetWriter.h"

#include <bit>

bool NetReader::Has(size_t count)
{
    // Comparing with what is left, rather than adding count to position_, cannot overflow.
    if (!failed_ && count <= Remaining()) return true;
    failed_ = true;
    return false;
}

uint32_t NetReader::TakeLittleEndian(int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(bytes_[position_++]) << (8 * i);
    return value;
}

bool NetReader::ReadPackedUInt32(uint32_t& value)
{
    if (!Has(1)) return false;
    const uint8_t first = bytes_[position_];
    // Stays 0 for a first byte that begins no value, which the test below refuses.
    size_t length = 0;
    if (first <= 240) length = 1;
    else if (first <= 248) length = 2;
    else if (first == 249) length = 3;
    else if (first == 250) length = 4;
    else if (first == 251) length = 5;
    if (length == 0 || !Has(length)) {
        failed_ = true;
        return false;
    }
    ++position_;
    if (length == 1) {
        value = first;
    } else if (length == 2) {
        // Bytes 243 and 248 give 240 + 2 * 256 + 248 = 1000.
        value = 240 + ((static_cast<uint32_t>(first) - 241) << 8) + bytes_[position_++];
    } else if (length == 3) {
        const uint32_t high = bytes_[position_++];
        value = 2288 + (high << 8) + bytes_[position_++];
    } else {
        value = TakeLittleEndian(static_cast<int>(length - 1));
    }
    return true;
}

bool NetReader::ReadInt32(int32_t& value)
{
    if (!Has(4)) return false;
    value = static_cast<int32_t>(TakeLittleEndian(4));
    return true;
}

bool NetReader::ReadUInt16(uint16_t& value)
{
    if (!Has(2)) return false;
    value = static_cast<uint16_t>(TakeLittleEndian(2));
    return true;
}

bool NetReader::ReadFloat32(float& value)
{
    if (!Has(4)) return false;
    value = std::bit_cast<float>(TakeLittleEndian(4));
    return true;
}

bool NetReader::ReadVector3(Vector3& value)
{
    // Read into a local, so a vector cut short after x leaves the caller's value alone.
    Vector3 read;
    if (!ReadFloat32(read.x) || !ReadFloat32(read.y) || !ReadFloat32(read.z)) return false;
    value = read;
    return true;
}

bool NetReader::ReadText(std::string& value)
{
    uint16_t count = 0;
    if (!ReadUInt16(count)) return false;
    if (count > NetWriter::MaxTextBytes || !Has(count)) {
        failed_ = true;
        return false;
    }
    value.assign(reinterpret_cast<const char*>(bytes_.data() + position_), count);
    position_ += count;
    return true;
}
