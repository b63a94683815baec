/*
 * Appends fields to one buffer that Take hands over. Once a text is refused, later writes do
 * nothing and Take gives no bytes.
 */
#include "multiplayer/RoomRecordWriter.h"

#include <bit>
#include <utility>

void RoomRecordWriter::WriteLittleEndian(uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void RoomRecordWriter::WriteInt32(int32_t value)
{
    if (failed_) return;
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
}

void RoomRecordWriter::WriteFloat64(float value)
{
    if (failed_) return;
    WriteLittleEndian(std::bit_cast<uint64_t>(static_cast<double>(value)), 8);
}

void RoomRecordWriter::WriteText(std::string_view text)
{
    if (failed_) return;
    if (text.size() > MaxTextBytes) {
        failed_ = true;
        return;
    }
    size_t count = text.size();
    // The high bit says another byte follows: 300 goes out as AC 02, while 127 fits in the single
    // byte 7F.
    while (count >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>((count & 0x7F) | 0x80));
        count >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(count));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

std::vector<uint8_t> RoomRecordWriter::Take()
{
    if (failed_) return {};
    // Moves the bytes out and leaves the buffer empty, so a second Take returns nothing.
    return std::exchange(bytes_, {});
}
