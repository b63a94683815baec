/*
 * Reassembles frames from arbitrary chunks: Feed appends bytes, and repeated Next calls move
 * consumed_ forward without erasing, so views already given out stay usable until the next Feed or
 * Reset.
 */
#include "platform/net/FrameParser.h"

#include "platform/net/NetFrame.h"

void FrameParser::Feed(std::span<const uint8_t> bytes)
{
    if (failed_) return;
    // Only the unfinished tail of the last feed is kept.
    if (consumed_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<FrameView> FrameParser::Next()
{
    if (failed_ || Pending() < NetFrame::HeaderBytes) return std::nullopt;
    const uint8_t* header = buffer_.data() + consumed_;
    // Bytes 2C 01 give 0x2C + (1 << 8) = 300, so the whole frame takes 304 bytes.
    const size_t length = header[0] | (static_cast<size_t>(header[1]) << 8);
    const auto type = static_cast<uint16_t>(header[2] | (header[3] << 8));
    // Tested before the payload has come, so the four header bytes alone fail the stream.
    if (NetFrame::IsLocalNotification(type)) {
        failed_ = true;
        return std::nullopt;
    }
    if (Pending() < NetFrame::HeaderBytes + length) return std::nullopt;
    FrameView frame{type, std::span<const uint8_t>(header + NetFrame::HeaderBytes, length)};
    consumed_ += NetFrame::HeaderBytes + length;
    return frame;
}

void FrameParser::Reset()
{
    buffer_.clear();
    consumed_ = 0;
    failed_ = false;
}
