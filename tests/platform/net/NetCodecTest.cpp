/*
 * Checks the bytes the network layer writes and what it makes of bytes it reads, from single
 * fields up to whole frames. Fields go through NetWriter into a buffer and back through NetReader;
 * records go through NetFrame, which adds the length and type. The refusal tests hold both ends to
 * the same rule: a failed read leaves its target alone, a failed append leaves the buffer alone,
 * and a reader or writer that has failed stays failed. The last test runs the wire check over
 * valid and random streams.
 */
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetWireCheck.h"
#include "platform/net/NetWriter.h"

#include "tests/platform/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A value and the exact bytes it must take; the tests use the pair in both directions.
struct PackedCase {
    uint32_t value;
    Bytes bytes;
};

// Values on both sides of each change of form. Up to 240 the byte is the value. Two bytes count on
// from 240: F8 FF is 240 + 7 * 256 + 255 = 2287. F9 counts on from 2288 with two bytes, up to 2288
// + 65535 = 67823. FA and FB carry the plain value in three or four bytes, lowest first: FA F0 08
// 01 is 0x0108F0 = 67824.
const std::vector<PackedCase> packedCases = {
    {0, {0x00}},
    {240, {0xF0}},
    {241, {0xF1, 0x01}},
    {2287, {0xF8, 0xFF}},
    {2288, {0xF9, 0x00, 0x00}},
    {67823, {0xF9, 0xFF, 0xFF}},
    {67824, {0xFA, 0xF0, 0x08, 0x01}},
    {(1u << 24) - 1, {0xFA, 0xFF, 0xFF, 0xFF}},
    {1u << 24, {0xFB, 0x00, 0x00, 0x00, 0x01}},
    {0xFFFFFFFFu, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
};

// The fields a test writes, as they stand once the writer is done.
Bytes Write(const std::function<void(NetWriter&)>& fields)
{
    Bytes out;
    {
        // The writer's life ends with this block, before the bytes are handed back.
        NetWriter writer(out);
        fields(writer);
    }
    return out;
}

TEST(NetCodec, PackedUInt32IsWrittenAsGivenAndReadBack)
{
    for (const PackedCase& c : packedCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Write([&](NetWriter& writer) { writer.WritePackedUInt32(c.value); }), c.bytes);

        NetReader reader(c.bytes);
        uint32_t read = 0;
        EXPECT_TRUE(reader.ReadPackedUInt32(read));
        EXPECT_EQ(read, c.value);
        // The whole form must be used up, or the next field would start in the wrong place.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(NetCodec, PackedUInt32CutOneByteShortFailsAndStaysFailed)
{
    for (const PackedCase& c : packedCases) {
        // Cutting a one-byte form leaves no first byte at all, which is not the case meant here.
        if (c.bytes.size() == 1) continue;
        SCOPED_TRACE(c.value);
        const Bytes cut(c.bytes.begin(), c.bytes.end() - 1);
        NetReader reader(cut);
        // A value that is not in the table, so that a partial result written to it would show.
        uint32_t read = 12345;
        EXPECT_FALSE(reader.ReadPackedUInt32(read));
        EXPECT_EQ(read, 12345u);
        EXPECT_TRUE(reader.Failed());
    }
}

TEST(NetCodec, PackedUInt32FirstBytes252To255AreRefused)
{
    for (int first = 252; first <= 255; ++first) {
        SCOPED_TRACE(first);
        // Seven bytes follow the first, more than the longest form in the table needs, so the
        // refusal comes from the first byte and not from a lack of data.
        const Bytes bytes = {static_cast<uint8_t>(first), 0, 0, 0, 0, 0, 0, 0};
        NetReader reader(bytes);
        uint32_t read = 7;
        EXPECT_FALSE(reader.ReadPackedUInt32(read));
        EXPECT_EQ(read, 7u);
        // The reader stays failed: a field that fits what is left is not read either.
        uint16_t more = 0;
        EXPECT_FALSE(reader.ReadUInt16(more));
    }
}

TEST(NetCodec, FixedFieldsAreLittleEndian)
{
    const Bytes written = Write([](NetWriter& writer) {
        writer.WriteInt32(-2);
        writer.WriteUInt16(0x1234);
        writer.WriteFloat32(1.5f);
        writer.WriteVector3({1.5f, -2.0f, 0.25f});
    });
    // In order: -2 in four bytes, 0x1234 as 34 12, 1.5f (0x3FC00000) as 00 00 C0 3F, then the
    // vector's x, y and z, where -2.0f is 0xC0000000 and 0.25f is 0x3E800000.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F,
                            0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x80, 0x3E};
    EXPECT_EQ(written, expected);

    NetReader reader(written);
    int32_t i = 0;
    uint16_t u = 0;
    float f = 0;
    Vector3 v;
    // The && keeps the reads in the order of the writes and stops at the first that fails.
    ASSERT_TRUE(reader.ReadInt32(i) && reader.ReadUInt16(u) && reader.ReadFloat32(f) && reader.ReadVector3(v));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x1234);
    // Exact comparison is right here: these floats have exact binary forms and travel as their
    // bits.
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 0.25f);
}

TEST(NetCodec, Vector3CutShortLeavesTheValueAlone)
{
    Bytes written = Write([](NetWriter& writer) { writer.WriteVector3({1, 2, 3}); });
    // Only z is cut; x and y are there in full, yet they must not be stored either.
    written.pop_back();
    NetReader reader(written);
    Vector3 v{9, 9, 9};
    EXPECT_FALSE(reader.ReadVector3(v));
    EXPECT_EQ(v.x, 9.0f);
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v.z, 9.0f);
}

TEST(NetCodec, TextsUpTo32767BytesAreWrittenWithTheirCount)
{
    // Nothing, a short text and the longest allowed, whose count 0x7FFF is written as FF 7F.
    for (size_t length : {size_t{0}, size_t{2}, size_t{32767}}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'h');
        const Bytes written = Write([&](NetWriter& writer) { EXPECT_TRUE(writer.WriteText(text)); });
        ASSERT_EQ(written.size(), 2 + length);
        EXPECT_EQ(written[0], length & 0xFF);
        EXPECT_EQ(written[1], length >> 8);

        NetReader reader(written);
        // Not empty, so the text of length 0 proves that reading replaces what was there.
        std::string read = "old";
        EXPECT_TRUE(reader.ReadText(read));
        EXPECT_EQ(read, text);
    }
}

TEST(NetCodec, TextOf32768BytesIsRefusedAndNothingAfterItIsWritten)
{
    const Bytes written = Write([](NetWriter& writer) {
        writer.WriteUInt16(1);
        EXPECT_FALSE(writer.WriteText(std::string(32768, 'x')));
        // A field that would fit by itself, but the refused text has already failed the writer;
        // only the two bytes before it count.
        writer.WriteInt32(5);
        EXPECT_TRUE(writer.Failed());
        EXPECT_EQ(writer.Written(), 2u);
    });
    EXPECT_EQ(written, (Bytes{0x01, 0x00}));
}

TEST(NetCodec, TextCountsThatCannotBeTrustedAreRefused)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The third case has all 32768 bytes its count promises, so only the limit on the count can
    // refuse it; the others run out of data.
    const std::vector<Case> cases = {
        {"count past the end", {0x05, 0x00, 'a', 'b'}},
        {"count alone, cut", {0x05}},
        {"count of 32768 with the bytes there", [] {
             Bytes b = {0x00, 0x80};
             b.resize(2 + 32768, 'z');
             return b;
         }()},
        {"count of 65535 with nothing after", {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetReader reader(c.bytes);
        std::string read = "kept";
        EXPECT_FALSE(reader.ReadText(read));
        EXPECT_EQ(read, "kept");
    }
}

TEST(NetCodec, FramesAreBuiltAsTheProtocolGivesThem)
{
    Bytes stream;
    EXPECT_EQ(NetFrame::Append(stream, 56, ChatLine(0, "hi")), NetFrame::Result::Written);
    EXPECT_EQ(NetFrame::Append(stream, 548, IntegerMessage(1)), NetFrame::Result::Written);
    EXPECT_EQ(NetFrame::Append(stream, 50, MessageBase{}), NetFrame::Result::Written);
    // Each frame is the payload length, the type and the payload, the first two as 16-bit numbers
    // with the low byte first: 548 is 0x0224, written 24 02.
    const Bytes expected = {0x05, 0x00, 0x38, 0x00, 0x00, 0x02, 0x00, 0x68, 0x69, // chat "hi"
                            0x01, 0x00, 0x24, 0x02, 0x01,                         // request to the master
                            0x00, 0x00, 0x32, 0x00};                              // empty payload
    EXPECT_EQ(stream, expected);
}

TEST(NetCodec, FramesThatCannotTravelLeaveTheBufferAsItWas)
{
    struct Case {
        const char* what;
        uint16_t type;
        std::function<NetFrame::Result(Bytes&, uint16_t)> append;
        NetFrame::Result expected;
    };
    // Two texts of 32767 bytes are each within the text limit, but with their 2-byte counts they
    // make 2 * 32769 = 65538, past the 65535 the length field can hold. The raw payload of 65536
    // is the first size too long.
    const std::vector<Case> cases = {
        {"a text of 32768 bytes", 56,
         [](Bytes& out, uint16_t type) { return NetFrame::Append(out, type, ChatLine(0, std::string(32768, 'a'))); },
         NetFrame::Result::TextTooLong},
        {"a payload of 65538 bytes", 60,
         [](Bytes& out, uint16_t type) {
             return NetFrame::Append(out, type, TwoTexts(std::string(32767, 'a'), std::string(32767, 'b')));
         },
         NetFrame::Result::PayloadTooLong},
        {"a raw payload of 65536 bytes", 60,
         [](Bytes& out, uint16_t type) { return NetFrame::AppendPayload(out, type, Bytes(65536)); },
         NetFrame::Result::PayloadTooLong},
        {"the connected notification", 32,
         [](Bytes& out, uint16_t type) { return NetFrame::Append(out, type, MessageBase{}); },
         NetFrame::Result::LocalNotification},
        {"the error notification, raw", 34,
         [](Bytes& out, uint16_t type) { return NetFrame::AppendPayload(out, type, Bytes{0, 0}); },
         NetFrame::Result::LocalNotification},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer already holds something, so a failed append that cleared it would be caught,
        // as well as one that left a partial frame.
        Bytes stream = {0xAA, 0xBB};
        EXPECT_EQ(c.append(stream, c.type), c.expected);
        EXPECT_EQ(stream, (Bytes{0xAA, 0xBB}));
    }
}

TEST(NetCodec, ThePayloadMayFillTheLengthField)
{
    // 65535 is the largest length two bytes can give, written FF FF; the stream adds 4 bytes of
    // header.
    Bytes stream;
    ASSERT_EQ(NetFrame::AppendPayload(stream, 60, Bytes(65535, 7)), NetFrame::Result::Written);
    EXPECT_EQ(stream.size(), 4u + 65535u);
    EXPECT_EQ(stream[0], 0xFF);
    EXPECT_EQ(stream[1], 0xFF);
}

TEST(NetCodec, RecordsReadWholeOrNotAtAll)
{
    ChatLine read;
    EXPECT_TRUE(NetFrame::ReadRecord(Bytes{0x07, 0x02, 0x00, 'h', 'i', 0xEE}, read)) << "bytes after the record are ignored";
    EXPECT_EQ(read.conn_id, 7u);
    EXPECT_EQ(read.chat_message, "hi");

    ChatLine shortRead;
    // The count promises two bytes of text and one is there.
    EXPECT_FALSE(NetFrame::ReadRecord(Bytes{0x07, 0x02, 0x00, 'h'}, shortRead));
    IntegerMessage integer;
    // Even the smallest packed integer takes one byte, so an empty payload cannot hold the record.
    EXPECT_FALSE(NetFrame::ReadRecord(Bytes{}, integer));
}

// The fuzzer's entry point keeps its promises on streams of every shape.
TEST(NetCodec, WireCheckHoldsOnValidAndRandomStreams)
{
    // One byte goes ahead of the frames. The values in them are large enough to use longer packed
    // forms: 300 takes two bytes, 70000 four.
    Bytes valid = {3};
    NetFrame::Append(valid, 56, ChatLine(300, "hello"));
    NetFrame::Append(valid, 548, IntegerMessage(70000));
    NetFrame::Append(valid, 50, MessageBase{});
    EXPECT_EQ(CheckWireBytes(valid.data(), valid.size()), 0);

    // A fixed seed, so a failing run can be repeated with the same bytes.
    std::mt19937 random(38);
    for (int run = 0; run < 2000; ++run) {
        // Sizes run from 0 to 199; an empty vector also tries the check with a data pointer that
        // may be null.
        Bytes bytes(random() % 200);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        // Small lengths now and then, so that whole frames come out of the noise.
        if (bytes.size() > 3 && run % 2 == 0) bytes[2] = 0;
        ASSERT_EQ(CheckWireBytes(bytes.data(), bytes.size()), 0);
    }
}

} // namespace
