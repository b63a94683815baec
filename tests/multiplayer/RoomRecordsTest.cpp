// The room events' records, byte for byte: what is written, what is read back, and what a reader
// refuses.
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/RoomRecordWriter.h"
#include "multiplayer/RoomSpeed.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the MsgId of Code over whatever id the record came with, on a copy, so the caller's record
// stays as it was. The parameter's type is nested in RoomEventRecord<Code>, which the compiler
// can't deduce, so each call has to name the code.
template <uint8_t Code> typename RoomEventRecord<Code>::Record Stamped(typename RoomEventRecord<Code>::Record record)
{
    record.msg_id = RoomEventRecord<Code>::MsgId;
    return record;
}

// from + count must not pass the end of bytes: the iterators are not checked, and a record that
// serialised to nothing would be read out of bounds here.
Bytes Slice(const Bytes& bytes, size_t from, size_t count)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

TEST(RoomRecords, AreWrittenByteForByte)
{
    struct Case {
        const char* what;
        Bytes written;
        Bytes expected;
    };
    SpawnGPGS ana;
    ana.veh_id = 7;
    ana.cargo_id = 3;
    ana.username = "Ana";
    VehicleStatsGPGS right;
    // -50 goes out as a 32-bit two's complement integer, low byte first: 256 - 50 = 206 = 0xCE,
    // then three 0xFF. The blinkers keep a value of their own to show their place, second after
    // the id.
    right.horn = right.headlights = right.stoplights = right.rearlights = -50;
    right.blinkers = 1;
    VehicleHandlerGPGS pose;
    // A float travels as an eight-byte double. 12.5 is 0x4029000000000000, so low byte first it is
    // six zeros, 0x29, 0x40.
    pose.positionX = 12.5f;
    ChatGPGS chat127, chat128, chat200, chat16384;
    // A text's byte count is written seven bits at a time, low bits first, with 0x80 set while
    // more follow. 127 fits one byte; 128 gives 80 01; 200 = 72 + 128 gives C8 01; 16384 = 2^14 is
    // the first to need three bytes.
    chat127.msg_text.assign(127, 'a');
    chat128.msg_text.assign(128, 'b');
    chat200.msg_text.assign(200, 'c');
    chat16384.msg_text.assign(16384, 'd');
    // Skips the four-byte id. The count asked for takes in one letter after the length, which
    // shows where the text starts.
    const auto prefix = [](const ChatGPGS& chat, size_t count) { return Slice(Stamped<100>(chat).Serialize(), 4, count); };
    const std::vector<Case> cases = {
        // 51's first field is the room-job code 50.
        {"spawn 7 / 3 / Ana", Stamped<51>(ana).Serialize(),
         {0x32, 0, 0, 0, 0x07, 0, 0, 0, 0x03, 0, 0, 0, 0x03, 0x41, 0x6E, 0x61}},
        {"stats, right indicator", Stamped<53>(right).Serialize(),
         {0x35, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 0xCE, 0xFF, 0xFF, 0xFF, 0xCE,
          0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"x = 12.5 carried exactly", Slice(Stamped<52>(pose).Serialize(), 0, 12),
         {0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x29, 0x40}},
        {"chat of 127 bytes", prefix(chat127, 2), {0x7F, 'a'}},
        {"chat of 128 bytes", prefix(chat128, 3), {0x80, 0x01, 'b'}},
        {"chat of 200 bytes", prefix(chat200, 3), {0xC8, 0x01, 'c'}},
        {"chat of 16384 bytes", prefix(chat16384, 4), {0x80, 0x80, 0x01, 'd'}},
        {"request for spawns", RequestSpawnPayload(), {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.written, c.expected);
    }
}

TEST(RoomRecords, TheTuningPlateIsACountedTextBetweenTheIntegers)
{
    VehicleTuningGPGS tuning;
    tuning.paint_id = 14;
    tuning.small_flag_id = 3;
    const Bytes empty = Stamped<55>(tuning).Serialize();
    // The id and ten integers fill bytes 0 to 43, an empty plate is the single count byte at 44,
    // and three integers follow: 44 + 1 + 12 = 57. The size is asserted because the next lines
    // index into the bytes.
    ASSERT_EQ(empty.size(), 57u);
    EXPECT_EQ(empty[40], 14); // paint, the last integer before the plate
    EXPECT_EQ(empty[44], 0x00);
    EXPECT_EQ(empty[45], 3);
    tuning.nameplate_id = "-1";
    const Bytes minusOne = Stamped<55>(tuning).Serialize();
    ASSERT_EQ(minusOne.size(), 59u);
    // Two letters push the small flag from byte 45 to byte 47, so nothing after the plate has a
    // fixed offset.
    EXPECT_EQ(Slice(minusOne, 44, 4), (Bytes{0x02, 0x2D, 0x31, 3}));
}

TEST(RoomRecords, FixedRecordsHaveTheirSizes)
{
    EXPECT_EQ(SpawnPointMessage().Serialize().size(), 20u);
    // Four bytes of id, nine floats at eight bytes each and one integer: 4 + 72 + 4 = 80. The
    // trailer has six floats, hence 4 + 48 + 4 = 56.
    EXPECT_EQ(VehicleHandlerGPGS().Serialize().size(), 80u);
    EXPECT_EQ(VehicleStatsGPGS().Serialize().size(), 28u);
    EXPECT_EQ(TrailerHandlerGPGS().Serialize().size(), 56u);
    EXPECT_EQ(NextJobGPGS().Serialize().size(), 12u);
    EXPECT_EQ(ChangeTrailerGPGS().Serialize().size(), 8u);
}

TEST(RoomRecords, SpeedsAreTruncatedTowardZero)
{
    struct Case {
        float speed;
        int32_t sent;
    };
    // 2147483520 is 2^31 - 128, the largest float below 2^31, and is where speeds too big for an
    // int32_t end up. INT32_MIN is itself a float, so the lower end is exact. A bare cast of NaN
    // or of these large values would be undefined.
    const std::vector<Case> cases = {{49.9f, 49}, {-3.7f, -3}, {0.99f, 0}, {-0.99f, 0}, {120.0f, 120},
                                     {NAN, 0}, {INFINITY, 2147483520}, {-INFINITY, INT32_MIN}, {3e9f, 2147483520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(RoomSpeed(c.speed), c.sent);
    }
}

TEST(RoomRecords, ATextTooLongToTravelGivesNoBytes)
{
    ChatGPGS chat;
    chat.msg_text.assign(RoomRecordWriter::MaxTextBytes, 'x');
    // The longest text is 32767 bytes, over 16383, so its count takes three bytes after the four
    // of the id.
    EXPECT_EQ(chat.Serialize().size(), 4u + 3u + RoomRecordWriter::MaxTextBytes);
    chat.msg_text.push_back('x'); // 32768
    // One byte more and the whole record is given up: the caller gets an empty vector, not a
    // shortened text.
    EXPECT_TRUE(chat.Serialize().empty());
    SpawnGPGS spawn;
    spawn.username.assign(40000, 'n');
    EXPECT_TRUE(spawn.Serialize().empty());
}

// Every record with every field set apart from its neighbours, its texts given.
struct FilledRecords {
    // The braces fill the fields in declaration order, starting with msg_id, so a field added or
    // moved in a record shifts the values here.
    explicit FilledRecords(const std::string& text)
    {
        point = {50, 11, -2, 30, 10000};
        spawn = {50, 40, 20, text};
        pose = {52, 1.5f, -2.25f, 1e6f, 359.9f, 0.001f, -180.0f, 33.3f, -0.0f, 7.125f, -12};
        stats = {53, 1, 20, 2, 0, 1, 0};
        trailer = {54, -1e-3f, 4096.5f, -77.0f, 90.0f, 270.0f, 1.0f, 88};
        tuning = {55, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, text, -1, 12, 12};
        next = {56, 14, 39};
        change = {57, 20};
        chat = {100, text};
    }
    SpawnPointMessage point;
    SpawnGPGS spawn;
    VehicleHandlerGPGS pose;
    VehicleStatsGPGS stats;
    TrailerHandlerGPGS trailer;
    VehicleTuningGPGS tuning;
    NextJobGPGS next;
    ChangeTrailerGPGS change;
    ChatGPGS chat;
};

class RoomRecordRoundTrip : public ::testing::TestWithParam<std::string> {};

template <class Record> void ExpectRoundTrip(const Record& record, const char* what)
{
    SCOPED_TRACE(what);
    const Bytes bytes = record.Serialize();
    // An empty result means a text was refused, and there would be nothing to read back.
    ASSERT_FALSE(bytes.empty());
    const auto read = Record::Deserialize(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, record);
    // Comparing the bytes too catches what == cannot: the pose holds -0.0f, which equals 0.0f but
    // differs in its sign bit.
    EXPECT_EQ(read->Serialize(), bytes);
}

TEST_P(RoomRecordRoundTrip, EveryRecordReadsBackAsWritten)
{
    const FilledRecords r(GetParam());
    ExpectRoundTrip(r.point, "50");
    ExpectRoundTrip(r.spawn, "51");
    ExpectRoundTrip(r.pose, "52");
    ExpectRoundTrip(r.stats, "53");
    ExpectRoundTrip(r.trailer, "54");
    ExpectRoundTrip(r.tuning, "55");
    ExpectRoundTrip(r.next, "56");
    ExpectRoundTrip(r.change, "57");
    ExpectRoundTrip(r.chat, "100");
}

// The lengths sit at the steps of the count: 127 takes one byte, 128 two, 16384 three. The last
// text has more bytes than characters.
INSTANTIATE_TEST_SUITE_P(Texts, RoomRecordRoundTrip,
                         ::testing::Values(std::string(), std::string("A"), std::string(127, 'q'),
                                           std::string(128, 'r'), std::string(16384, 's'),
                                           std::string("Łódź → Ærø 🚚 卡车")));

// A record's bytes with one more byte past its end.
template <class Record> void ExpectEveryShortPayloadRefused(const Record& record, const char* what)
{
    SCOPED_TRACE(what);
    const Bytes bytes = record.Serialize();
    // Every cut, field boundaries and one byte short of each among them.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // Each cut is copied into a vector of its own, so the reader sees exactly length bytes and
        // nothing of the rest.
        EXPECT_FALSE(Record::Deserialize(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length))));
    }
    EXPECT_TRUE(Record::Deserialize(bytes));
    Bytes longer = bytes;
    longer.push_back(0xFF);
    const auto read = Record::Deserialize(longer);
    ASSERT_TRUE(read.has_value()) << "bytes beyond the record are ignored";
    EXPECT_EQ(*read, record);
}

TEST(RoomRecords, APayloadThatEndsBeforeItsRecordIsRefused)
{
    const FilledRecords r("Ana");
    ExpectEveryShortPayloadRefused(r.point, "50");
    ExpectEveryShortPayloadRefused(r.spawn, "51");
    ExpectEveryShortPayloadRefused(r.pose, "52"); // the 60-byte 52 among them
    ExpectEveryShortPayloadRefused(r.stats, "53");
    ExpectEveryShortPayloadRefused(r.trailer, "54");
    ExpectEveryShortPayloadRefused(r.tuning, "55");
    ExpectEveryShortPayloadRefused(r.next, "56");
    ExpectEveryShortPayloadRefused(r.change, "57");
    ExpectEveryShortPayloadRefused(r.chat, "100");
}

TEST(RoomRecords, ABadTextCountIsRefused)
{
    const Bytes msgId = {100, 0, 0, 0};
    const auto chat = [&](Bytes tail) {
        Bytes bytes = msgId;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes payload;
        bool read;
    };
    // The fifth count byte starts at bit 28: 0x0F fills bits 28 to 31 and gives 2^32 - 1, while
    // 0x1F also sets bit 32. Zero spelled in five bytes is still read, though the writer uses one.
    // The resize lengths include the two count bytes, so 52 leaves 50 letters.
    const std::vector<Case> cases = {
        {"count 200, 50 bytes left", chat([] { Bytes b{0xC8, 0x01}; b.resize(52, 'x'); return b; }()), false},
        {"count 200, 200 bytes left", chat([] { Bytes b{0xC8, 0x01}; b.resize(202, 'x'); return b; }()), true},
        {"six-byte count", chat({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 'x'}), false},
        {"five-byte count above 2^32", chat({0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 'x'}), false},
        {"five-byte count of 2^32 - 1, with few bytes", chat({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'x'}), false},
        {"five-byte count of zero", chat({0x80, 0x80, 0x80, 0x80, 0x00}), true},
        {"count cut off", chat({0x80}), false},
        {"no count", chat({}), false},
        {"no bytes at all", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChatGPGS::Deserialize(c.payload).has_value(), c.read);
    }
    // The tuning's plate sits between integers: a bad count there leaves no record either.
    Bytes tuning(44, 0);
    // The 44 zeros stand for the id and the ten integers before the plate; the count then claims
    // 200 bytes where 50 follow.
    tuning.insert(tuning.end(), {0xC8, 0x01});
    tuning.resize(tuning.size() + 50, 0);
    EXPECT_FALSE(VehicleTuningGPGS::Deserialize(tuning));
}

TEST(RoomRecords, FloatsAreNarrowedAsTheyArriveKeepingWhatTheBytesSay)
{
    const auto poseWithX = [](double x) {
        VehicleHandlerGPGS pose;
        Bytes bytes = pose.Serialize();
        const uint64_t bits = std::bit_cast<uint64_t>(x);
        // Overwrites bytes 4 to 11, the first double after the id, low byte first. The length
        // stays 80, so the read below has a value to dereference.
        for (int i = 0; i < 8; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
        return VehicleHandlerGPGS::Deserialize(bytes)->positionX;
    };
    EXPECT_EQ(poseWithX(0.1), 0.1f);
    // 1e300 is beyond the largest float, and the reader lets it become infinity instead of
    // refusing the record.
    EXPECT_EQ(poseWithX(1e300), INFINITY);
    EXPECT_EQ(poseWithX(-1e300), -INFINITY);
    EXPECT_TRUE(std::isnan(poseWithX(NAN)));
}

} // namespace
