// Server play's records, byte for byte: what is written, what is read back, and what a reader
// or a sender refuses.
#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/ServerMessageTypes.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "platform/net/IntegerMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using T = ServerMessageTypes;

// The writer sits in a block of its own, so it is gone before out is handed back. What comes back
// is the record's own fields, with no length or type in front of them.
Bytes PayloadOf(const MessageBase& record)
{
    Bytes out;
    {
        NetWriter writer(out);
        record.Serialize(writer);
    }
    return out;
}

// Append starts from an empty buffer here, so the result is one frame and nothing else. A refusal
// is reported as a failed expectation and does not stop the test; the caller then compares
// whatever out holds.
Bytes FrameOf(uint16_t type, const MessageBase& record)
{
    Bytes out;
    EXPECT_EQ(NetFrame::Append(out, type, record), NetFrame::Result::Written);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Texts travel as a two-byte count, low byte first, and then the bytes themselves. "EU 1" becomes
// 04 00 45 55 20 31. The count is of bytes, not characters, and it holds only the low sixteen bits
// of the size.
Bytes TextBytes(const std::string& text)
{
    Bytes bytes = {static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

const Bytes MinusOne = {0xFF, 0xFF, 0xFF, 0xFF};
const Bytes Zero = {0, 0, 0, 0};

// The expected columns are spelled out by hand and not made with NetWriter, so a change of field
// order, width or byte order shows up here even if reading and writing change together.
TEST(ServerRecords, AreWrittenByteForByte)
{
    ChatMessage hi;
    hi.chat_message = "hi";

    TruckMessage truck;
    // 1.0f is 0x3F800000 and 90.0f is 0x42B40000, which travel low byte first as 00 00 80 3F and
    // 00 00 B4 42. The speed of -5 becomes FB FF FF FF.
    truck.position = {1.0f, 0.0f, 0.0f};
    truck.rotation = {0.0f, 90.0f, 0.0f};
    truck.speed = -5;
    TruckMessage relayedTruck;
    relayedTruck.conn_id = 241;
    const Bytes relayedPayload = PayloadOf(relayedTruck);

    ServerInfo server;
    server.ip = "::ffff:127.0.0.1";
    // 7070 is 0x1B9E, expected as 9E 1B 00 00: the port takes four bytes whatever its size, unlike
    // the packed network id.
    server.port = 7070;
    server.name = "EU 1";
    server.curr_players = 3;
    server.max_players = 16;

    SpawnMessage spawn;
    // 67824 is 0x0108F0. Packed, it is the mark FA followed by three bytes, low byte first: F0 08
    // 01. The truck id 7 is small enough to be packed into the single byte 07.
    spawn.conn_id = 67824;
    spawn.truck_id = 7;
    // Three characters but four bytes, since the last one takes two in UTF-8. The expected count
    // is therefore 4.
    spawn.username = "An\xC4\x83";
    spawn.trailer_id = -1;
    spawn.xp = 1000;
    spawn.money = 250;

    TruckTuningMessage plated;
    plated.paint_id = 14;
    plated.nameplate_id = "B 12";
    plated.small_flag_id = 3;

    struct Case {
        const char* what;
        Bytes written;
        Bytes expected;
    };
    // In the two frame rows the first two bytes are the payload's length and the next two the
    // type, both low byte first. For the chat, 05 00 counts the id 00, the text count 02 00 and
    // the letters 68 69; the four header bytes are not counted.
    const std::vector<Case> cases = {
        {"chat hi from the client, as a frame", FrameOf(T::msg_chat, hi), {0x05, 0x00, 0x38, 0x00, 0x00, 0x02, 0x00, 0x68, 0x69}},
        {"the request to the master", FrameOf(T::msg_servers_list, IntegerMessage(1)), {0x01, 0x00, 0x24, 0x02, 0x01}},
        {"truck from the client",
         PayloadOf(truck),
         Concat({{0x00}, {0, 0, 0x80, 0x3F}, Zero, Zero, Zero, {0, 0, 0xB4, 0x42}, Zero, {0xFB, 0xFF, 0xFF, 0xFF}})},
        {"truck relayed for 241 starts F1 01", Bytes(relayedPayload.begin(), relayedPayload.begin() + 2), {0xF1, 0x01}},
        {"server ::ffff:127.0.0.1 port 7070",
         PayloadOf(server),
         Concat({TextBytes("::ffff:127.0.0.1"), {0x9E, 0x1B, 0, 0}, TextBytes("EU 1"), {3, 0, 0, 0}, {16, 0, 0, 0}})},
        {"spawn of 67824 with a non-ASCII name",
         PayloadOf(spawn),
         Concat({{0xFA, 0xF0, 0x08, 0x01}, {0x07}, {0x04, 0x00, 'A', 'n', 0xC4, 0x83}, Zero, Zero, Zero, MinusOne,
                 {0xE8, 0x03, 0, 0}, {0xFA, 0, 0, 0}, {0, 0}})},
        {"a new tuning: seven parts -1, wheels and paint 0, no plate, flags 0",
         PayloadOf(TruckTuningMessage()),
         Concat({{0x00}, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, Zero, Zero, Zero, {0, 0},
                 Zero, Zero, Zero})},
        {"the plate comes after the paint and before the flags",
         PayloadOf(plated),
         Concat({{0x00}, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, MinusOne, Zero, Zero,
                 {14, 0, 0, 0}, TextBytes("B 12"), {3, 0, 0, 0}, Zero, Zero})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.written, c.expected);
    }
    // One byte of id, twelve for the position, twelve for the rotation and four for the speed make
    // 29. Id 241 packs into two bytes, F1 01, hence 30 for the relayed record.
    EXPECT_EQ(PayloadOf(truck).size(), 29u);
    EXPECT_EQ(relayedPayload.size(), 30u);
}

// Every record, filled from a network id, a text and a negative number, so that each field
// carries something of its own.
struct RecordKind {
    const char* name;
    // Gives a record with default values to read into, so that a field the reader forgets keeps
    // its default and differs from what was written.
    std::function<std::unique_ptr<MessageBase>()> blank;
    std::function<std::unique_ptr<MessageBase>(uint32_t id, const std::string& text, int32_t negative)> filled;
};

template <typename Record> std::unique_ptr<MessageBase> Blank() { return std::make_unique<Record>(); }

// The tests below pick kinds by position: 6 must stay ChatMessage, and ServerInfo must stay last
// at 10. A new kind also means raising the count of 11 in the parameter range and in the test that
// checks the table's size.
const std::vector<RecordKind>& Kinds()
{
    static const std::vector<RecordKind> kinds = {
        {"SpawnMessage", Blank<SpawnMessage>,
         [](uint32_t id, const std::string& text, int32_t negative) {
             auto r = std::make_unique<SpawnMessage>();
             r->conn_id = id;
             r->truck_id = 40;
             r->username = text;
             r->position = {-1.5f, 2.25f, -1e6f};
             r->trailer_id = negative;
             r->xp = negative - 1;
             r->money = std::numeric_limits<int32_t>::min();
             // Only one text of this record is allowed its full length: two of 32767 bytes with
             // their counts make 65538, more than a frame's payload may hold. Sixteen bytes of the
             // non-ASCII text end exactly after its first three-byte character, so no character is
             // split.
             r->fb_id = text.substr(0, 16);
             return r;
         }},
        {"TruckMessage", Blank<TruckMessage>,
         [](uint32_t id, const std::string&, int32_t negative) {
             auto r = std::make_unique<TruckMessage>();
             r->conn_id = id;
             r->position = {-3.0f, 0.5f, 7.125f};
             r->rotation = {359.0f, -90.0f, 1e-3f};
             r->speed = negative;
             return r;
         }},
        {"TruckStatsMessage", Blank<TruckStatsMessage>,
         [](uint32_t id, const std::string&, int32_t negative) {
             auto r = std::make_unique<TruckStatsMessage>();
             r->conn_id = id;
             r->horn = -50;
             r->blinkers = 2;
             r->headlights = negative;
             r->stoplights = 1;
             r->rearlights = 3;
             return r;
         }},
        {"TruckTuningMessage", Blank<TruckTuningMessage>,
         [](uint32_t id, const std::string& text, int32_t negative) {
             auto r = std::make_unique<TruckTuningMessage>();
             r->conn_id = id;
             r->antenna_id = 1;
             r->beacon_id = 2;
             r->bullbar_id = negative;
             r->exhaust_id = 4;
             r->grillleds_id = 5;
             r->toprollbar_id = 6;
             r->framecover_id = 7;
             r->wheelsf_id = 8;
             r->wheelsr_id = 9;
             r->paint_id = 10;
             r->nameplate_id = text;
             r->small_flag_id = 11;
             r->big_flag_id = 12;
             r->flag_material_id = 13;
             return r;
         }},
        {"TrailerMessage", Blank<TrailerMessage>,
         [](uint32_t id, const std::string&, int32_t negative) {
             auto r = std::make_unique<TrailerMessage>();
             r->conn_id = id;
             r->spawn_destroy = -1;
             r->trailer_id = negative;
             return r;
         }},
        {"TrailerHandlerMessage", Blank<TrailerHandlerMessage>,
         [](uint32_t id, const std::string&, int32_t) {
             auto r = std::make_unique<TrailerHandlerMessage>();
             r->conn_id = id;
             r->position = {4.0f, -5.5f, 6.75f};
             r->rotation = {-7.0f, 8.0f, -9.5f};
             return r;
         }},
        {"ChatMessage", Blank<ChatMessage>,
         [](uint32_t id, const std::string& text, int32_t) {
             auto r = std::make_unique<ChatMessage>();
             r->conn_id = id;
             r->chat_message = text;
             return r;
         }},
        {"TimeWeatherMessage", Blank<TimeWeatherMessage>,
         [](uint32_t id, const std::string&, int32_t negative) {
             auto r = std::make_unique<TimeWeatherMessage>();
             r->conn_id = id;
             r->hours = 23;
             r->mins = 59;
             r->weather = negative;
             return r;
         }},
        {"ChangeTruckMessage", Blank<ChangeTruckMessage>,
         [](uint32_t id, const std::string&, int32_t negative) {
             auto r = std::make_unique<ChangeTruckMessage>();
             r->conn_id = id;
             r->new_truck_id = negative;
             return r;
         }},
        {"StatsUpdateMessage", Blank<StatsUpdateMessage>,
         [](uint32_t id, const std::string& text, int32_t negative) {
             auto r = std::make_unique<StatsUpdateMessage>();
             r->conn_id = id;
             r->xp = negative;
             r->money = std::numeric_limits<int32_t>::min();
             r->fb_id = text;
             return r;
         }},
        {"ServerInfo", Blank<ServerInfo>,
         [](uint32_t id, const std::string& text, int32_t negative) {
             // No network id in this record: the id stands in for the port.
             auto r = std::make_unique<ServerInfo>();
             r->ip = "::ffff:10.0.0.1";
             r->port = static_cast<int32_t>(id);
             r->name = text;
             r->curr_players = negative;
             r->max_players = 64;
             return r;
         }},
    };
    return kinds;
}

const std::vector<std::string>& Texts()
{
    // The lengths at the edges, 0 and the longest allowed, plus one text of several-byte
    // characters. Its letter d is written as \x64 because a plain d after \xB3 would be taken as
    // one more hex digit.
    static const std::vector<std::string> texts = {
        "", "x", std::string(NetWriter::MaxTextBytes, 't'), "Zo\xC3\xAB \xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC",
    };
    return texts;
}

// The parameters are an index into Kinds(), a network id and an index into Texts().
class ServerRecordRoundTrip : public ::testing::TestWithParam<std::tuple<size_t, uint32_t, size_t>> {};

// Written, read into a blank record and written again: equal bytes mean that no written field was
// lost, swapped or changed on the way. Working on bytes lets one test serve eleven record types
// without comparing their fields by name.
TEST_P(ServerRecordRoundTrip, ReadsBackWhatWasWritten)
{
    const auto [kind, id, text] = GetParam();
    const RecordKind& record = Kinds()[kind];
    const Bytes written = PayloadOf(*record.filled(id, Texts()[text], -123456));
    std::unique_ptr<MessageBase> read = record.blank();
    NetReader reader(written);
    ASSERT_TRUE(read->Deserialize(reader));
    // A reader that stops early would still return true, so the whole payload must have been used
    // up.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(PayloadOf(*read), written);
}

// Eleven kinds, five ids and four texts make 220 tests. The ids make the packed form change its
// length: 241 takes two bytes, 67824 takes four, and 1 << 24 no longer fits the three bytes that
// follow FA.
INSTANTIATE_TEST_SUITE_P(EveryRecord, ServerRecordRoundTrip,
    ::testing::Combine(::testing::Range<size_t>(0, 11), ::testing::Values(0u, 240u, 241u, 67824u, 1u << 24),
        ::testing::Range<size_t>(0, 4)),
    [](const auto& info) {
        // Gives names such as ChatMessage_id241_text2. The text appears by its index because
        // googletest allows only letters, digits and underscores in such a name, and one of the
        // texts is empty.
        return std::string(Kinds()[std::get<0>(info.param)].name) + "_id" + std::to_string(std::get<1>(info.param)) + "_text"
            + std::to_string(std::get<2>(info.param));
    });

TEST(ServerRecords, TheTableNamesEveryRecord) { EXPECT_EQ(Kinds().size(), 11u); }

TEST(ServerRecords, ConnIdKeepsTheUnsignedValueTheWireCarries)
{
    ChatMessage high;
    high.conn_id = 0xFFFFFFFFu;
    const Bytes written = PayloadOf(high);
    // The largest id is the mark FB and four bytes. Only these five are compared; the empty text's
    // count comes after them.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 5), (Bytes{0xFB, 0xFF, 0xFF, 0xFF, 0xFF}));
    ChatMessage read;
    NetReader reader(written);
    ASSERT_TRUE(read.Deserialize(reader));
    EXPECT_EQ(read.conn_id, 0xFFFFFFFFu);
}

// The bytes are compared because float comparison would mislead here: NaN is unequal to itself,
// while -0.0f equals 0.0f although their sign bits differ.
TEST(ServerRecords, VectorsThatAreNotFiniteComeThroughAsTheBytesSay)
{
    TruckMessage odd;
    odd.position = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.0f};
    odd.rotation = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), 1.0f};
    const Bytes written = PayloadOf(odd);
    TruckMessage read;
    NetReader reader(written);
    ASSERT_TRUE(read.Deserialize(reader));
    EXPECT_EQ(PayloadOf(read), written);
}

TEST(ServerRecords, ARecordCutShortIsNotRead)
{
    for (const RecordKind& kind : Kinds()) {
        // Id 241 takes two bytes, so a cut after the first one falls inside the id itself. For the
        // chat the whole is six bytes, F1 01 02 00 68 69, and the cuts run from 0 to 5.
        const Bytes whole = PayloadOf(*kind.filled(241, "hi", -7));
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(std::string(kind.name) + " cut to " + std::to_string(cut) + " of " + std::to_string(whole.size()));
            std::unique_ptr<MessageBase> read = kind.blank();
            EXPECT_FALSE(NetFrame::ReadRecord(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), *read));
        }
    }
}

TEST(ServerRecords, MalformedFieldsAreNotRead)
{
    struct Case {
        const char* what;
        size_t kind;
        Bytes payload;
    };
    // The chat announces 5 bytes and brings 2; the server's name announces 255 and brings 1, after
    // a sound address and port.
    std::vector<Case> cases = {
        {"chat whose count passes the payload", 6, {0x00, 0x05, 0x00, 'h', 'i'}},
        {"server whose name count passes the payload", 10, Concat({TextBytes("::ffff:1.2.3.4"), Zero, {0xFF, 0x00, 'a'}})},
    };
    // The id 00 and then the count 00 80, which is 0x8000 or 32768, one more than a text may have.
    // The bytes do follow, so it is the count that has to be refused and not a payload that ends
    // too soon.
    Bytes longCount = {0x00, 0x00, 0x80};
    longCount.resize(longCount.size() + 32768, 'x');
    cases.push_back({"chat whose count is 32768, with the bytes there", 6, longCount});
    // The counter is eight bits wide and wraps from 255 to 0, which ends the loop after 252, 253,
    // 254 and 255.
    for (uint8_t first = 252; first != 0; ++first) {
        // Stops before index 10: ServerInfo begins with a text and has no network id to spoil.
        for (size_t kind = 0; kind < 10; ++kind) {
            // Sixty-four bytes are more than even a new tuning record needs, which is 55, so it is
            // not refused for want of bytes.
            Bytes payload(64, 0);
            payload[0] = first;
            cases.push_back({"network id starting 252 or above", kind, payload});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + Kinds()[c.kind].name + ", first byte " + std::to_string(c.payload[0]));
        std::unique_ptr<MessageBase> read = Kinds()[c.kind].blank();
        EXPECT_FALSE(NetFrame::ReadRecord(c.payload, *read));
    }
}

TEST(ServerRecords, WhatCannotTravelIsNotSent)
{
    ChatMessage longest;
    longest.chat_message.assign(NetWriter::MaxTextBytes, 'c');
    ChatMessage tooLong;
    tooLong.chat_message.assign(NetWriter::MaxTextBytes + 1, 'c');
    // Each text is allowed by itself, but 2 + 32767 + 2 + 32767 is already 65538 bytes before the
    // other fields are added.
    SpawnMessage twoLongestTexts;
    twoLongestTexts.username.assign(NetWriter::MaxTextBytes, 'u');
    twoLongestTexts.fb_id.assign(NetWriter::MaxTextBytes, 'f');

    struct Case {
        const char* what;
        uint16_t type;
        // A reference, so the messages above must live as long as the table does.
        const MessageBase& record;
        NetFrame::Result expected;
    };
    const Case cases[] = {
        {"a chat of 32767 bytes", T::msg_chat, longest, NetFrame::Result::Written},
        {"a chat of 32768 bytes", T::msg_chat, tooLong, NetFrame::Result::TextTooLong},
        {"a spawn whose payload passes 65535 bytes", T::msg_spawn, twoLongestTexts, NetFrame::Result::PayloadTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One byte is in the buffer beforehand, to show that Append adds behind what is there and
        // that a refused record leaves the buffer exactly as it was.
        const Bytes before = {0xAB};
        Bytes out = before;
        EXPECT_EQ(NetFrame::Append(out, c.type, c.record), c.expected);
        // The byte already there, the header, the text's two-byte count, one byte for id 0 and the
        // 32767 bytes of text.
        if (c.expected == NetFrame::Result::Written) EXPECT_EQ(out.size(), 1 + NetFrame::HeaderBytes + 2 + 1 + NetWriter::MaxTextBytes);
        else EXPECT_EQ(out, before);
    }
}

} // namespace
