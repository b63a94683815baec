/*
 * Decodes integers, floats and texts from a span it does not own, advancing one shared position.
 * Has must pass before bytes are taken, and its failure sticks.
 */
#include "multiplayer/RoomRecordReader.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// A binary64 past the float range becomes the infinity of its sign, as the hardware rounds it;
// the cast itself would be undefined there.
float Narrowed(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // NaN fails both comparisons and stays NaN through the cast.
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

constexpr int MaxCountBytes = 5;

} // namespace

bool RoomRecordReader::Has(size_t count)
{
    // Position_ never passes the size, so the subtraction cannot wrap, while adding a huge count
    // to position_ could.
    if (failed_ || bytes_.size() - position_ < count) failed_ = true;
    return !failed_;
}

uint64_t RoomRecordReader::TakeLittleEndian(int bytes)
{
    uint64_t value = 0;
    // Bytes 2C 01 00 00 give 0x2C + (1 << 8) = 300. Each byte is widened first because shifts
    // reach 56 bits.
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(bytes_[position_ + i]) << (8 * i);
    position_ += static_cast<size_t>(bytes);
    return value;
}

bool RoomRecordReader::ReadInt32(int32_t& value)
{
    if (!Has(4)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(TakeLittleEndian(4)));
    return true;
}

bool RoomRecordReader::ReadFloat64(float& value)
{
    if (!Has(8)) return false;
    value = Narrowed(std::bit_cast<double>(TakeLittleEndian(8)));
    return true;
}

bool RoomRecordReader::ReadCount(uint32_t& count)
{
    uint64_t total = 0;
    for (int group = 0; group < MaxCountBytes; ++group) {
        if (!Has(1)) return false;
        const uint8_t byte = bytes_[position_++];
        // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. Five groups
        // can hold 35 bits, hence the 64-bit total.
        total |= static_cast<uint64_t>(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0) {
            if (total > std::numeric_limits<uint32_t>::max()) break;
            count = static_cast<uint32_t>(total);
            return true;
        }
    }
    // Reached when the fifth byte still asks for another, or when the total exceeds 32 bits.
    failed_ = true;
    return false;
}

bool RoomRecordReader::ReadText(std::string& value)
{
    uint32_t count = 0;
    if (!ReadCount(count) || !Has(count)) return false;
    const char* start = reinterpret_cast<const char*>(bytes_.data() + position_);
    value.assign(start, count);
    position_ += count;
    return true;
}
