/*
 * Feeds byte streams to a FrameParser and compares the frames that come out with the expected
 * types and payloads. The streams are built by NetFrame::Append, or by hand where the writer would
 * refuse, and are fed whole, byte by byte or in two pieces. Drain takes frames until Next() has no
 * more, so what is left over shows in Pending(), Failed() or the next feed.
 */
#include "platform/net/FrameParser.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"

#include "tests/platform/net/NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A frame with its payload copied out, so that it can be compared after the parser has moved on.
struct Parsed {
    uint16_t type;
    Bytes payload;
    friend bool operator==(const Parsed&, const Parsed&) = default;
};

// Stops at the first empty Next(), which means either that more bytes are needed or that the
// stream has failed; callers tell the two apart with Failed().
std::vector<Parsed> Drain(FrameParser& parser)
{
    std::vector<Parsed> out;
    while (const auto frame = parser.Next()) out.push_back({frame->type, Bytes(frame->payload.begin(), frame->payload.end())});
    return out;
}

// Three frames back to back: a chat line, an integer, an empty payload.
Bytes ThreeFrames()
{
    // The frames take 9, 7 and 4 bytes, each with a 4-byte header, so the stream is 20 bytes long.
    Bytes stream;
    NetFrame::Append(stream, 56, ChatLine(0, "hi"));
    NetFrame::Append(stream, 147, IntegerMessage(2288));
    NetFrame::Append(stream, 50, MessageBase{});
    return stream;
}

const std::vector<Parsed> threeParsed = {
    {56, {0x00, 0x02, 0x00, 'h', 'i'}},
    {147, {0xF9, 0x00, 0x00}},
    {50, {}},
};

TEST(FrameParser, ThreeFramesInOneBufferComeOutInOrder)
{
    FrameParser parser;
    parser.Feed(ThreeFrames());
    EXPECT_EQ(Drain(parser), threeParsed);
    EXPECT_EQ(parser.Pending(), 0u);
}

TEST(FrameParser, AFrameFedAByteAtATimeComesOutWithItsLastByte)
{
    Bytes stream;
    NetFrame::Append(stream, 56, ChatLine(0, "hi"));
    FrameParser parser;
    // Stops one byte short of the end: no frame may come out while the last byte is outstanding.
    for (size_t i = 0; i + 1 < stream.size(); ++i) {
        parser.Feed(std::span(&stream[i], 1));
        EXPECT_FALSE(parser.Next()) << "after byte " << i;
    }
    parser.Feed(std::span(&stream.back(), 1));
    EXPECT_EQ(Drain(parser), (std::vector<Parsed>{threeParsed[0]}));
}

TEST(FrameParser, StreamsSplitAnywhereGiveTheSameFrames)
{
    const Bytes stream = ThreeFrames();
    // Every split point, headers included: 1 and 3 cut the first header, 11 the second.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        FrameParser parser;
        parser.Feed(std::span(stream).first(cut));
        // Drained between the two feeds, so the parser must carry a partial frame over; a cut at
        // 11 gives the chat line here and the other two after.
        std::vector<Parsed> got = Drain(parser);
        parser.Feed(std::span(stream).subspan(cut));
        for (Parsed& each : Drain(parser)) got.push_back(std::move(each));
        EXPECT_EQ(got, threeParsed);
    }
}

TEST(FrameParser, AnEmptyPayloadIsAWholeFrame)
{
    FrameParser parser;
    parser.Feed(Bytes{0x00, 0x00, 0x93, 0x00});
    EXPECT_EQ(Drain(parser), (std::vector<Parsed>{{147, {}}}));
}

TEST(FrameParser, ALocalNotificationTypeFailsTheStreamAfterTheFramesBeforeIt)
{
    for (uint16_t type : {uint16_t{32}, uint16_t{33}, uint16_t{34}}) {
        SCOPED_TRACE(type);
        Bytes stream;
        NetFrame::Append(stream, 147, IntegerMessage(1));
        // Written by hand: the writer refuses these types.
        const Bytes forged = {0x00, 0x00, static_cast<uint8_t>(type), 0x00};
        // A good frame stands on each side of the forged one: the first must still come out, the
        // last must not.
        stream.insert(stream.end(), forged.begin(), forged.end());
        NetFrame::Append(stream, 147, IntegerMessage(2));
        FrameParser parser;
        parser.Feed(stream);
        EXPECT_EQ(Drain(parser), (std::vector<Parsed>{{147, {0x01}}}));
        EXPECT_TRUE(parser.Failed());
        // A valid empty frame of type 147, which would come out of a parser that had recovered.
        parser.Feed(Bytes{0x00, 0x00, 0x93, 0x00});
        EXPECT_FALSE(parser.Next());
    }
}

} // namespace
