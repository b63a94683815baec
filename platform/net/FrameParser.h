#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A whole frame taken from the stream. The payload is a view into the parser's buffer.
struct FrameView {
    uint16_t type = 0;
    std::span<const uint8_t> payload;
};

// Turns stream bytes, split anywhere, into whole frames in the order they came. A frame whose
// type is a local notification cannot travel; the stream fails there and yields nothing more.
class FrameParser {
public:
    // Appends bytes read from the stream. Invalidates the views given out so far.
    void Feed(std::span<const uint8_t> bytes);
    // The next whole frame, or none while its last byte has not come (or once the stream failed).
    std::optional<FrameView> Next();

    bool Failed() const { return failed_; }
    // Bytes held of frames not yet whole.
    size_t Pending() const { return buffer_.size() - consumed_; }
    void Reset();

private:
    std::vector<uint8_t> buffer_;
    size_t consumed_ = 0;
    bool failed_ = false;
};
