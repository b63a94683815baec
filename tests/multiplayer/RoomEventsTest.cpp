// The room events' helpers through the engine's room service, against the real relay process.
#include "multiplayer/RoomEvents.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/rooms/RoomBehaviour.h"
#include "platform/rooms/RoomService.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// What reaches the engine's own client: nothing it raised itself should.
class HeardEvents : public RoomBehaviour {
public:
    void OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int senderId) override
    {
        // The payload arrives as a span, which is just a view of bytes held elsewhere, so it is
        // copied into a Bytes of its own for the test to read after the callback has returned.
        events.push_back({code, Bytes(payload.begin(), payload.end()), senderId});
    }
    std::vector<SeenEvent> events;
};

} // namespace

REGISTER_COMPONENT(HeardEvents)

namespace {

class RoomEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(world.server.Port(), 0) << "the relay did not start";
        RoomClient& client = RoomService::Current().Client();
        client.SetAutoJoinLobby(false);
        client.SetNickName("Host");
        client.Connect({"127.0.0.1", world.server.Port()}, RoomWorld::AppId, RoomWorld::Version);
        ASSERT_TRUE(world.PumpUntil([&] { return client.IsConnected(); }));
        ASSERT_TRUE(client.CreateRoom("ROOM_1", true, 8));
        ASSERT_TRUE(world.PumpUntil([&] { return client.InRoom(); }));
        // Both members are in the room before a test body runs, so whatever the test sends has two
        // listeners. They join one after the other, which makes members[0] Ana and members[1] Bo.
        for (const char* nick : {"Ana", "Bo"}) {
            ScriptedMember* member = world.Add(nick);
            ASSERT_NE(member, nullptr);
            member->client.JoinRoom("ROOM_1");
            ASSERT_TRUE(world.PumpUntil([&] { return member->client.InRoom(); }));
            members.push_back(member);
        }
    }

    RoomWorld world;
    // Plain pointers to members made by world.Add, in joining order; the vector does not own them,
    // so they are good for as long as world keeps them.
    std::vector<ScriptedMember*> members;
};

TEST_F(RoomEventsTest, RecordsArriveByteIdenticalAtEveryOtherMemberWithTheSendersId)
{
    HeardEvents& sender = SceneObject::Create("sender").AddComponent<HeardEvents>();
    VehicleTuningGPGS tuning;
    tuning.antenna_id = 2;
    tuning.paint_id = 9;
    // Three of these letters take two bytes each in UTF-8, so a length counted in characters
    // instead of bytes would break the comparison of payloads below.
    tuning.nameplate_id = "ŁÓDŹ 7";
    tuning.small_flag_id = -1;
    tuning.big_flag_id = 4;
    tuning.flag_material_id = 4;
    ChatGPGS chat;
    chat.msg_text = "hello, room";
    ASSERT_TRUE(RoomEvents::Send<55>(tuning));
    ASSERT_TRUE(RoomEvents::Send<100>(chat));
    // The ids are filled in after sending: Send stamps the event code into the record that
    // travels, so the expected records need 55 and 100 before they can match byte for byte.
    tuning.msg_id = 55;
    chat.msg_id = 100;

    const int senderId = RoomService::Current().Client().LocalMemberId();
    for (ScriptedMember* member : members) {
        SCOPED_TRACE(member->client.NickName());
        ASSERT_TRUE(world.PumpUntil([&] { return member->events.size() == 2; }));
        EXPECT_EQ(member->events[0].code, 55);
        EXPECT_EQ(member->events[0].payload, tuning.Serialize());
        EXPECT_EQ(member->events[0].sender, senderId);
        EXPECT_EQ(RoomEvents::Read<55>(member->events[0].payload), tuning);
        EXPECT_EQ(member->events[1].code, 100);
        EXPECT_EQ(member->events[1].payload, chat.Serialize());
        EXPECT_EQ(member->events[1].sender, senderId);
        EXPECT_EQ(RoomEvents::Read<100>(member->events[1].payload), chat);
    }
    // An echo would need time to come back, so frames run for another 50 ms before the sender's
    // list is checked for being empty.
    world.PumpFor(50ms);
    EXPECT_TRUE(sender.events.empty()) << "the service never delivers back to the sender";
}

TEST_F(RoomEventsTest, ATextTooLongToTravelIsNotSentAndIsLogged)
{
    ChatGPGS chat;
    chat.msg_text.assign(32768, 'x');
    {
        // The capture lives in its own block, so the text it is searched for can come from the
        // refused send alone.
        ScopedLogCapture log;
        EXPECT_FALSE(RoomEvents::Send<100>(chat));
        EXPECT_TRUE(log.Contains("room event 100 not sent")) << log.Text();
    }
    chat.msg_text = "after";
    ASSERT_TRUE(RoomEvents::Send<100>(chat));
    // The short text is the first and sole event Ana gets. Had the long one travelled, it would
    // have arrived ahead of this one and stood at events[0].
    ASSERT_TRUE(world.PumpUntil([&] { return members[0]->events.size() == 1; }));
    EXPECT_EQ(RoomEvents::Read<100>(members[0]->events[0].payload)->msg_text, "after");
}

TEST_F(RoomEventsTest, APayloadShortOfItsRecordIsDroppedWithOneLineNamingCodeAndLength)
{
    // The record of code 52 is longer than 60 bytes, so Read has to return nothing here and not a
    // pose half filled with zeros.
    const Bytes pose(60, 0);
    ScopedLogCapture log;
    EXPECT_FALSE(RoomEvents::Read<52>(pose));
    EXPECT_TRUE(log.Contains("room event 52 dropped: its 60 bytes")) << log.Text();
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
}

} // namespace
