/*
 * Appends fields to a byte vector in the little-endian and packed forms NetReader decodes. Extend
 * supplies the place for each field and GrowFor the room; once failed_ is set, the writes add
 * nothing more.
 */
#include "platform/net/NetWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

// Resizing may move the buffer, so a pointer from Extend must be used before the next Extend.
void NetWriter::GrowFor(size_t bytes)
{
    // Room for a whole small record at once.
    out_.resize(end_ + std::max<size_t>(bytes, 64));
}

namespace {

template <int Bytes> void StoreLittleEndian(uint8_t* at, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        // The low bytes come first in memory here, so copying 3 of 4 drops only the top byte,
        // which is zero for values below 1 << 24.
        std::memcpy(at, &value, Bytes);
    } else {
        for (int i = 0; i < Bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

void NetWriter::WritePackedUInt32(uint32_t value)
{
    if (failed_) return;
    if (value <= 240) {
        *Extend(1) = static_cast<uint8_t>(value);
    } else if (value <= 2287) {
        uint8_t* bytes = Extend(2);
        // For 1000 the remainder is 760 = 2 * 256 + 248, giving bytes 243 and 248.
        bytes[0] = static_cast<uint8_t>(241 + ((value - 240) >> 8));
        bytes[1] = static_cast<uint8_t>((value - 240) & 0xFF);
    } else if (value <= 67823) {
        uint8_t* bytes = Extend(3);
        bytes[0] = 249;
        // For 5000 the remainder is 2712 = 10 * 256 + 152, giving 249, 10, 152.
        bytes[1] = static_cast<uint8_t>((value - 2288) >> 8);
        bytes[2] = static_cast<uint8_t>((value - 2288) & 0xFF);
    } else if (value < (1u << 24)) {
        *Extend(1) = 250;
        StoreLittleEndian<3>(Extend(3), value);
    } else {
        *Extend(1) = 251;
        StoreLittleEndian<4>(Extend(4), value);
    }
}

void NetWriter::WriteInt32(int32_t value)
{
    if (!failed_) StoreLittleEndian<4>(Extend(4), static_cast<uint32_t>(value));
}

void NetWriter::WriteUInt16(uint16_t value)
{
    if (!failed_) StoreLittleEndian<2>(Extend(2), value);
}

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

void NetWriter::WriteFloat32(float value)
{
    if (!failed_) StoreLittleEndian<4>(Extend(4), std::bit_cast<uint32_t>(value));
}

void NetWriter::WriteVector3(const Vector3& value)
{
    if (failed_) return;
    uint8_t* at = Extend(12);
    StoreLittleEndian<4>(at, std::bit_cast<uint32_t>(value.x));
    StoreLittleEndian<4>(at + 4, std::bit_cast<uint32_t>(value.y));
    StoreLittleEndian<4>(at + 8, std::bit_cast<uint32_t>(value.z));
}

bool NetWriter::WriteText(std::string_view text)
{
    // Tested before the count is written, so a text that is too long leaves no stray bytes.
    if (text.size() > MaxTextBytes) failed_ = true;
    if (failed_) return false;
    WriteUInt16(static_cast<uint16_t>(text.size()));
    // An empty text is just its zero count; its data() may be null, which memcpy must not be
    // given.
    if (!text.empty()) std::memcpy(Extend(text.size()), text.data(), text.size());
    return true;
}
