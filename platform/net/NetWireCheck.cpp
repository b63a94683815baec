/*
 * Drives the parser, reader and writer against each other over one input. The first byte sets the
 * feeding size and the rest is the stream; frames are taken out as soon as they are whole, read
 * field by field until a read fails, then written and parsed again. Byte counts kept along the way
 * show that nothing is lost or invented.
 */
#include "platform/net/NetWireCheck.h"

#include "platform/net/FrameParser.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Calls abort itself rather than assert, so the checks also hold in builds with NDEBUG.
void Require(bool promise)
{
    if (!promise) std::abort();
}

// Compares values, not bytes, because the reader accepts longer forms than the writer picks: 250,
// 5, 0, 0 reads as 5, which is written back as the single byte 5.
void CheckPackedRoundTrip(uint32_t value)
{
    std::vector<uint8_t> bytes;
    {
        // The writer's scope closes before the bytes are read, as GrowFor makes the buffer longer
        // than the value while writing.
        NetWriter writer(bytes);
        writer.WritePackedUInt32(value);
    }
    NetReader reader(bytes);
    uint32_t again = 0;
    Require(reader.ReadPackedUInt32(again) && again == value && reader.Remaining() == 0);
}

// Reads one field of the given kind; false once the payload has no more of it.
bool ReadField(NetReader& reader, int kind)
{
    const size_t before = reader.Remaining();
    bool read = false;
    switch (kind) {
    case 0: {
        uint32_t value = 0;
        read = reader.ReadPackedUInt32(value);
        if (read) CheckPackedRoundTrip(value);
        break;
    }
    case 1: {
        int32_t value = 0;
        read = reader.ReadInt32(value);
        break;
    }
    case 2: {
        uint16_t value = 0;
        read = reader.ReadUInt16(value);
        break;
    }
    case 3: {
        float value = 0;
        read = reader.ReadFloat32(value);
        break;
    }
    case 4: {
        Vector3 value;
        read = reader.ReadVector3(value);
        break;
    }
    default: {
        std::string value;
        read = reader.ReadText(value);
        // The 2 are the bytes of the count in front of the text.
        if (read) Require(value.size() <= NetWriter::MaxTextBytes && value.size() + 2 <= before);
        break;
    }
    }
    Require(reader.Remaining() <= before);
    // A read succeeds exactly when the reader has not failed.
    Require(read != reader.Failed());
    return read;
}

void ReadPayload(const FrameView& frame)
{
    NetReader reader(frame.payload);
    // Type 4 reads a vector, a text, a packed value, an int and so on. Every successful read takes
    // at least one byte, so the loop ends.
    for (int field = 0; ReadField(reader, (frame.type + field) % 6); ++field) {
    }
    // A failed reader stays failed.
    uint16_t more = 0;
    Require(!reader.ReadUInt16(more));
}

// The frame written again from its own type and payload must parse back to itself.
void CheckFrameRoundTrip(const FrameView& frame)
{
    std::vector<uint8_t> bytes;
    Require(NetFrame::AppendPayload(bytes, frame.type, frame.payload) == NetFrame::Result::Written);
    FrameParser parser;
    parser.Feed(bytes);
    const auto again = parser.Next();
    Require(again && again->type == frame.type && again->payload.size() == frame.payload.size());
    Require(std::equal(frame.payload.begin(), frame.payload.end(), again->payload.begin()));
    Require(parser.Pending() == 0);
}

} // namespace

int CheckWireBytes(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // Between 1 and 64 bytes: a first byte of 130 gives 1 + 2 = 3. Small pieces split headers and
    // payloads across feeds.
    const size_t piece = 1 + data[0] % 64;
    const std::span<const uint8_t> stream(data + 1, size - 1);

    FrameParser parser;
    size_t framed = 0;
    for (size_t at = 0; at < stream.size(); at += piece) {
        parser.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        while (const auto frame = parser.Next()) {
            Require(frame->payload.size() <= NetFrame::MaxPayloadBytes);
            framed += NetFrame::HeaderBytes + frame->payload.size();
            ReadPayload(*frame);
            CheckFrameRoundTrip(*frame);
        }
        Require(framed <= stream.size());
    }
    // Unless the parser gave up, every byte fed is either in a finished frame or still pending.
    if (!parser.Failed()) Require(framed + parser.Pending() == stream.size());
    return 0;
}
