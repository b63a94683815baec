// Players of the client networking against the real game server process on 127.0.0.1.
#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "platform/net/NetWriter.h"
#include "tests/tools/gameserver/GameServerWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs the record's own Serialize into a fresh vector, giving the payload without the frame around
// it. Case builds both the sent and the expected bytes this way, so two records can be compared by
// their bytes.
template <class Record> std::vector<uint8_t> BytesOf(const Record& record)
{
    std::vector<uint8_t> bytes;
    NetWriter writer(bytes);
    record.Serialize(writer);
    return bytes;
}

// Three players in one world, each with its network id.
class GameServerRelay : public ::testing::Test {
protected:
    // Joins the players one after another, so players[i] is expected to hold network id i + 1. A
    // fatal failure here keeps the test body from running, so the tests may index all three
    // players without checking them.
    void SetUp() override
    {
        ASSERT_NE(world.server.Port(), 0) << "the game server did not start";
        for (int i = 0; i < 3; ++i) {
            ServerPlayClient* player = world.Join();
            ASSERT_TRUE(player) << world.server.LogText();
            players.push_back(player);
        }
    }

    // `written` is the conn_id the sender claims. The tests pass a wrong one (9, or 0 for a
    // newcomer) to show that the receivers hear the id the server gave instead.
    SpawnMessage Spawn(uint32_t written, const std::string& name) const
    {
        SpawnMessage spawn;
        spawn.conn_id = written;
        spawn.truck_id = 7;
        spawn.username = name;
        spawn.position = {10, 2, -30};
        spawn.trailer_id = -1;
        spawn.xp = 1200;
        spawn.money = 50000;
        spawn.fb_id = "fb-" + name;
        return spawn;
    }

    GameServerWorld world;
    // Plain pointers that own nothing. The clients sit behind unique_ptrs, so a later join that
    // grows their list does not move them.
    std::vector<ServerPlayClient*> players;
};

TEST_F(GameServerRelay, IdsCountFromOneAndEachPlayerHearsItsIdThenTheWorld)
{
    for (uint32_t i = 0; i < 3; ++i) {
        const ServerPlayClient& player = *players[i];
        EXPECT_EQ(GameServerWorld::NetworkId(player), i + 1);
        // The id and the world's state are separate frames, so the second may still be on its way
        // when the first has been handled. The checks by index below need both.
        ASSERT_TRUE(world.PumpUntil([&] { return player.Count(Types::msg_timeweather) == 1; }));
        // 32 is the client's own; then the id, then the world.
        ASSERT_GE(player.frames.size(), 3u);
        EXPECT_EQ(player.frames[1].type, Types::msg_network_id);
        EXPECT_EQ(player.frames[2].type, Types::msg_timeweather);
        TimeWeatherMessage time;
        ASSERT_TRUE(player.Read(Types::msg_timeweather, 0, time));
        EXPECT_EQ(time.hours, 14);
        EXPECT_EQ(time.mins, 0);
        EXPECT_EQ(time.weather, 0);
    }
}

// One record of each relayed type, sent by player 2 with a `conn_id` of 9 it has no right to.
struct RelayCase {
    const char* what;
    uint16_t type;
    std::vector<uint8_t> sent;
    // Reads a relayed payload with the record's class and writes it again; empty when unreadable.
    std::function<std::vector<uint8_t>(std::span<const uint8_t>)> reread;
    std::vector<uint8_t> expected; // the record as sent, with conn_id 2
};

// Takes the record by value because it is serialized twice: with conn_id 9 as the bytes to send,
// then with conn_id 2 as the bytes the others should get. Only the id differs between the two, so
// a changed field elsewhere fails the comparison as well.
template <class Record> RelayCase Case(const char* what, uint16_t type, Record record)
{
    record.conn_id = 9;
    const std::vector<uint8_t> sent = BytesOf(record);
    record.conn_id = 2;
    return {what, type, sent,
            [](std::span<const uint8_t> payload) {
                Record read;
                // The payload is decoded and encoded again, so it is the values that are compared.
                // A payload that cannot be read gives an empty vector, which does not match the
                // expected bytes.
                return NetFrame::ReadRecord(payload, read) ? BytesOf(read) : std::vector<uint8_t>{};
            },
            BytesOf(record)};
}

// Fractions, negative numbers and text are among the values, so a relay that lost a sign, a
// fraction or the end of a string would show up. The conn_id is left unset here because Case
// overwrites it.
std::vector<RelayCase> RelayCases()
{
    TruckMessage truck;
    truck.position = {1234.5f, 12.25f, -876};
    truck.rotation = {0.5f, 271, 359.5f};
    truck.speed = 87;
    TruckStatsMessage stats;
    stats.horn = 1;
    stats.blinkers = 20;
    stats.headlights = -50;
    stats.stoplights = 1;
    stats.rearlights = 0;
    TruckTuningMessage tuning;
    tuning.bullbar_id = 3;
    tuning.paint_id = 12;
    tuning.nameplate_id = "TRUCK 1";
    TrailerMessage trailer;
    trailer.spawn_destroy = 1;
    trailer.trailer_id = 4;
    TrailerHandlerMessage trailerPose;
    trailerPose.position = {5, 6, 7};
    trailerPose.rotation = {0, 90, 0};
    ChatMessage chat;
    chat.chat_message = "hello everyone";
    ChangeTruckMessage change;
    change.new_truck_id = 33;
    StatsUpdateMessage update;
    update.xp = 999;
    update.money = -5;
    update.fb_id = "fb";
    return {
        Case("truck pose", Types::msg_truck, truck),
        Case("truck stats", Types::msg_truck_stats, stats),
        Case("tuning", Types::msg_truck_tuning, tuning),
        Case("trailer", Types::msg_trailer, trailer),
        Case("trailer pose", Types::msg_trailer_handler, trailerPose),
        Case("chat", Types::msg_chat, chat),
        Case("change of truck", Types::msg_changetruck, change),
        Case("stats update", Types::msg_statsupdate, update),
    };
}

// Sends a payload as it stands, whatever record it holds.
struct RawRecord : MessageBase {
    // Lets bytes that are already serialized go through the client's Send, which takes a record.
    // The false conn_id inside them is therefore sent exactly as Case wrote it.
    explicit RawRecord(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    void Serialize(NetWriter& writer) const override { writer.WriteBytes(bytes); }
    std::vector<uint8_t> bytes;
};

TEST_F(GameServerRelay, EveryRelayedRecordReachesTheOthersWithTheSendersIdAndNotTheSender)
{
    for (const RelayCase& relay : RelayCases()) {
        SCOPED_TRACE(relay.what);
        // The clients keep their frames for the whole test, so each case counts from what was
        // there before it and expects exactly one more.
        const size_t before[3] = {players[0]->Count(relay.type), players[1]->Count(relay.type), players[2]->Count(relay.type)};
        // The sender is players[1], which has network id 2, the id Case put into the expected
        // bytes.
        ASSERT_TRUE(players[1]->client.Send(relay.type, RawRecord(relay.sent)));
        ASSERT_TRUE(world.PumpUntil([&] {
            return players[0]->Count(relay.type) == before[0] + 1 && players[2]->Count(relay.type) == before[2] + 1;
        }));
        for (int receiver : {0, 2}) {
            // The count has just grown by one, so the last frame of this type is the one this case
            // sent.
            const auto got = players[receiver]->Of(relay.type);
            EXPECT_EQ(relay.reread(got.back()->payload), relay.expected) << "player " << receiver + 1;
        }
        // There is no event to wait for when nothing should arrive, so an echo to the sender gets
        // a short time to show up before the count is checked.
        world.PumpFor(50ms);
        EXPECT_EQ(players[1]->Count(relay.type), before[1]) << "the sender hears nothing of its own";
    }
}

TEST_F(GameServerRelay, ReadyIsTakenAndGoesNoFurther)
{
    ASSERT_TRUE(players[1]->client.Send(Types::msg_ready, IntegerMessage(1)));
    // The pose follows the ready message on the same connection. Once it has reached the others, a
    // ready message passed on ahead of it would have been counted too.
    TruckMessage marker;
    ASSERT_TRUE(players[1]->client.Send(Types::msg_truck, marker));
    ASSERT_TRUE(world.PumpUntil([&] { return players[0]->Count(Types::msg_truck) == 1 && players[2]->Count(Types::msg_truck) == 1; }));
    EXPECT_EQ(players[0]->Count(Types::msg_ready), 0u);
    EXPECT_EQ(players[2]->Count(Types::msg_ready), 0u);
}

TEST_F(GameServerRelay, ASpawnIsStampedAndANewcomersSpawnBringsBackTheOthersSpawnsAndLastTunings)
{
    // Player 2 writes 9 as its id: the others hear 2.
    ASSERT_TRUE(players[1]->client.Send(Types::msg_spawn, Spawn(9, "second")));
    ASSERT_TRUE(world.PumpUntil([&] { return players[0]->Count(Types::msg_spawn) == 1 && players[2]->Count(Types::msg_spawn) == 1; }));
    for (int receiver : {0, 2}) {
        SpawnMessage heard;
        ASSERT_TRUE(players[receiver]->Read(Types::msg_spawn, 0, heard));
        EXPECT_EQ(heard.conn_id, 2u);
        EXPECT_EQ(heard.username, "second");
        EXPECT_EQ(heard.fb_id, "fb-second");
        EXPECT_EQ(heard.money, 50000);
    }
    EXPECT_EQ(players[1]->Count(Types::msg_spawn), 0u) << "a spawn that reaches the menu goes nowhere: none comes back yet";

    // Player 1 spawns and tunes twice; player 3 spawns and never tunes.
    ASSERT_TRUE(players[0]->client.Send(Types::msg_spawn, Spawn(1, "first")));
    TruckTuningMessage tuning;
    tuning.paint_id = 1;
    ASSERT_TRUE(players[0]->client.Send(Types::msg_truck_tuning, tuning));
    // Replaces the paint id 1 sent just before. The newcomer must later find 2 in the single
    // tuning it gets.
    tuning.paint_id = 2;
    ASSERT_TRUE(players[0]->client.Send(Types::msg_truck_tuning, tuning));
    ASSERT_TRUE(players[2]->client.Send(Types::msg_spawn, Spawn(3, "third")));
    // Player 2 hears the spawns of players 1 and 3 and both tunings. Waiting for all four means
    // the server has handled them before the newcomer joins, so what the newcomer hears later is a
    // replay and not a live relay.
    ASSERT_TRUE(world.PumpUntil([&] { return players[1]->Count(Types::msg_truck_tuning) == 2 && players[1]->Count(Types::msg_spawn) == 2; }));

    ServerPlayClient* newcomer = world.Join();
    ASSERT_TRUE(newcomer);
    world.PumpFor(100ms);
    EXPECT_EQ(newcomer->Count(Types::msg_spawn), 0u) << "nothing of the others before its own spawn";
    ASSERT_TRUE(newcomer->client.Send(Types::msg_spawn, Spawn(0, "fourth")));
    // Three spawns are due, from players 1, 2 and 3. The short pump after this leaves time for a
    // tuning that trails the last spawn, or for a frame too many, to be seen.
    ASSERT_TRUE(world.PumpUntil([&] { return newcomer->Count(Types::msg_spawn) == 3; }));
    world.PumpFor(50ms);

    // In order of arrival, each spawn followed by that player's last tuning.
    struct Heard {
        uint16_t type;
        uint32_t conn_id;
    };
    std::vector<Heard> heard;
    // Walks the raw frames instead of using Of, because the order between spawns and tunings
    // matters and Of returns one type at a time.
    for (const ServerPlayClient::Frame& frame : newcomer->frames) {
        if (frame.type == Types::msg_spawn) {
            SpawnMessage spawn;
            ASSERT_TRUE(NetFrame::ReadRecord(frame.payload, spawn));
            heard.push_back({frame.type, spawn.conn_id});
        } else if (frame.type == Types::msg_truck_tuning) {
            TruckTuningMessage kept;
            ASSERT_TRUE(NetFrame::ReadRecord(frame.payload, kept));
            EXPECT_EQ(kept.paint_id, 2) << "the last tuning only";
            heard.push_back({frame.type, kept.conn_id});
        }
    }
    // Three spawns and one tuning. Only player 1 tuned, so the ids run 1, 1, 2, 3, with the tuning
    // directly after the spawn it belongs to.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].type, Types::msg_spawn);
    EXPECT_EQ(heard[0].conn_id, 1u);
    EXPECT_EQ(heard[1].type, Types::msg_truck_tuning);
    EXPECT_EQ(heard[1].conn_id, 1u);
    EXPECT_EQ(heard[2].type, Types::msg_spawn);
    EXPECT_EQ(heard[2].conn_id, 2u);
    EXPECT_EQ(heard[3].type, Types::msg_spawn);
    EXPECT_EQ(heard[3].conn_id, 3u);

    // The others hear the newcomer as 4 (player 1 has had 2's twice: relayed, then on its own spawn).
    ASSERT_TRUE(world.PumpUntil([&] { return players[0]->Count(Types::msg_spawn) == 4; }));
    SpawnMessage fourth;
    // Index 3 is the newcomer's whichever way the middle two fell: player 1 first heard 2, then 2
    // again and 3 in either order, and 4 last.
    ASSERT_TRUE(players[0]->Read(Types::msg_spawn, 3, fourth));
    EXPECT_EQ(fourth.conn_id, 4u);
    EXPECT_EQ(fourth.username, "fourth");
}

TEST_F(GameServerRelay, ALeaverIsAnnouncedWithItsIdWhichIsNeverGivenAgain)
{
    // The leaver spawns first, so that there is a spawn the server could wrongly replay to the
    // newcomer at the end.
    ASSERT_TRUE(players[1]->client.Send(Types::msg_spawn, Spawn(2, "second")));
    ASSERT_TRUE(world.PumpUntil([&] { return players[0]->Count(Types::msg_spawn) == 1; }));
    players[1]->client.Disconnect();
    ASSERT_TRUE(world.PumpUntil([&] {
        return players[0]->Count(Types::msg_player_disconnected) == 1 && players[2]->Count(Types::msg_player_disconnected) == 1;
    }));
    for (int receiver : {0, 2}) {
        IntegerMessage gone;
        ASSERT_TRUE(players[receiver]->Read(Types::msg_player_disconnected, 0, gone));
        EXPECT_EQ(gone.value, 2u);
    }

    ServerPlayClient* newcomer = world.Join();
    ASSERT_TRUE(newcomer);
    // Ids 1 to 3 were given out and 2 has left, so a reused id would show as 2 here.
    EXPECT_EQ(GameServerWorld::NetworkId(*newcomer), 4u);
    ASSERT_TRUE(newcomer->client.Send(Types::msg_spawn, Spawn(0, "fourth")));
    // The remaining players have not spawned, so the newcomer's own spawn should bring nothing
    // back. The pose from player 1 gives the wait something to end on.
    TruckMessage marker;
    ASSERT_TRUE(players[0]->client.Send(Types::msg_truck, marker));
    ASSERT_TRUE(world.PumpUntil([&] { return newcomer->Count(Types::msg_truck) == 1; }));
    EXPECT_EQ(newcomer->Count(Types::msg_spawn), 0u) << "the leaver's spawn went with it";
}

TEST(GameServerWorldTime, TheClockAndTheWeatherReachEveryPlayerAsTheyChange)
{
    // An hour of the world every real second from 23:00, a new weather every 0.3 s.
    GameServerWorld world({"--start-hour", "23", "--clock-rate", "3600", "--weather-interval", "0.3"});
    ASSERT_NE(world.server.Port(), 0);
    ServerPlayClient* player = world.Join();
    ASSERT_TRUE(player);
    TimeWeatherMessage first;
    // Read returns false until the first record is there and then fills `first`, so the wait and
    // the reading are one step.
    ASSERT_TRUE(world.PumpUntil([&] { return player->Read(Types::msg_timeweather, 0, first); }));
    // The minutes are left unchecked: at this rate 60 of them pass in a real second, so they may
    // already have moved on.
    EXPECT_EQ(first.hours, 23);
    EXPECT_EQ(first.weather, 0);

    // Past midnight, with the weather changed.
    const auto pastMidnightInOtherWeather = [&] {
        bool midnight = false, changed = false;
        TimeWeatherMessage each;
        for (size_t i = 0; player->Read(Types::msg_timeweather, i, each); ++i) {
            midnight |= each.hours == 0;
            changed |= each.weather != first.weather;
        }
        return midnight && changed;
    };
    // Midnight is about one real second after the start at 23:00, so five seconds leave room to
    // spare.
    ASSERT_TRUE(world.PumpUntil(pastMidnightInOtherWeather, 5s));
    // `before` starts as the first record, so the first round compares it with itself and gets 0
    // minutes.
    TimeWeatherMessage each, before = first;
    for (size_t i = 0; player->Read(Types::msg_timeweather, i, each); ++i) {
        EXPECT_TRUE(each.hours >= 0 && each.hours <= 23) << each.hours;
        EXPECT_TRUE(each.mins >= 0 && each.mins <= 59) << each.mins;
        EXPECT_TRUE(each.weather >= 0 && each.weather <= 5) << each.weather;
        // Forward only, round the clock.
        const int minutes = (each.hours * 60 + each.mins - (before.hours * 60 + before.mins) + 1440) % 1440;
        // Adding 1440 before the remainder carries the difference over midnight: 23:50 then 0:10
        // gives 10 - 1430 + 1440 = 20. A step back from 0:10 to 0:00 gives 1430, which is over the
        // half day and fails.
        EXPECT_LT(minutes, 12 * 60) << before.hours << ":" << before.mins << " then " << each.hours << ":" << each.mins;
        before = each;
    }
}

TEST(GameServerPlayerLimit, APlayerOverTheLimitIsToldNothingAndClosedAndTheOthersGoOn)
{
    GameServerWorld world({"--max-players", "2", "--clock-rate", "0", "--weather-interval", "0"});
    ASSERT_NE(world.server.Port(), 0);
    ServerPlayClient* first = world.Join();
    ServerPlayClient* second = world.Join();
    ASSERT_TRUE(first && second);

    // Built by hand because this client is expected to be turned away without an id. Count sees
    // only types the client was told to record, so EveryType has to include Disconnected for the
    // wait below to end.
    world.clients.push_back(std::make_unique<ServerPlayClient>(EveryType));
    ServerPlayClient& third = *world.clients.back();
    third.client.Connect("127.0.0.1", world.server.Port());
    ASSERT_TRUE(world.PumpUntil([&] { return third.Count(NetFrame::Disconnected) == 1; }));
    EXPECT_EQ(third.Count(Types::msg_network_id), 0u);
    EXPECT_EQ(third.Count(Types::msg_timeweather), 0u);
    EXPECT_NE(world.server.LogText().find("refused: the server is full (2 players)"), std::string::npos) << world.server.LogText();

    TruckMessage pose;
    ASSERT_TRUE(second->client.Send(Types::msg_truck, pose));
    ASSERT_TRUE(world.PumpUntil([&] { return first->Count(Types::msg_truck) == 1; }));
    EXPECT_EQ(first->Count(Types::msg_player_disconnected), 0u) << "the refused one was never a player";

    // A place comes free: the next gets it, with the next id.
    second->client.Disconnect();
    // The announcement shows that the server has noticed the departure. Joining before that could
    // still meet a full server.
    ASSERT_TRUE(world.PumpUntil([&] { return first->Count(Types::msg_player_disconnected) == 1; }));
    ServerPlayClient* fourth = world.Join();
    ASSERT_TRUE(fourth);
    // The first two players took 1 and 2, and the refused client used up no id, so the next one is
    // 3.
    EXPECT_EQ(GameServerWorld::NetworkId(*fourth), 3u);
    EXPECT_TRUE(world.server.Alive());
    // True only if the process ended with exit code 0 after SIGTERM, so a crash or a death by the
    // signal itself fails the test.
    EXPECT_TRUE(world.server.Stop());
}

} // namespace
