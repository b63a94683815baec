#pragma once

#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Writes a record's fields, one after another with nothing between them, onto the end of a byte
// buffer: little-endian integers and floats, packed unsigned integers and counted texts.
// The buffer grows ahead of the writing (field by field it would cost more than the rest of a
// send); the bytes stand in it exactly once the writer is gone.
class NetWriter {
public:
    // The longest text a record can carry: its count is a uint16 whose top bit no writer sets.
    static constexpr size_t MaxTextBytes = 32767;

    explicit NetWriter(std::vector<uint8_t>& out) : out_(out), start_(out.size()), end_(out.size()) {}
    ~NetWriter() { out_.resize(end_); }
    NetWriter(const NetWriter&) = delete;
    NetWriter& operator=(const NetWriter&) = delete;

    // Up to 240 one byte; up to 2287 two; up to 67823 three; below 2^24 four; otherwise five.
    void WritePackedUInt32(uint32_t value);
    void WriteInt32(int32_t value);
    void WriteUInt16(uint16_t value);
    void WriteFloat32(float value);
    void WriteVector3(const Vector3& value);
    // A text longer than MaxTextBytes is refused: nothing of it is written and the writer fails.
    bool WriteText(std::string_view text);

    // Once a field was refused, later writes are ignored, so the record is never sent half-made.
    bool Failed() const { return failed_; }
    size_t Written() const { return end_ - start_; }

private:
    uint8_t* Extend(size_t bytes)
    {
        if (out_.size() - end_ < bytes) GrowFor(bytes);
        uint8_t* at = out_.data() + end_;
        end_ += bytes;
        return at;
    }
    void GrowFor(size_t bytes);

    std::vector<uint8_t>& out_;
    size_t start_;
    size_t end_;
    bool failed_ = false;
};
