// The engine's room client and the behaviours that hear it, against the real relay process.
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/rooms/GameVersion.h"
#include "platform/rooms/OnlineConfig.h"
#include "platform/rooms/RoomBehaviour.h"
#include "platform/rooms/RoomService.h"
#include "platform/scene/Scenes.h"
#include "tests/support/ScriptedRoomMembers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Records every callback, and whether it came inside a frame.
class RoomListener : public RoomBehaviour {
public:
    void OnConnectedToMaster() override { Heard("connected"); }
    void OnJoinedLobby() override { Heard("joined lobby"); }
    void OnLeftLobby() override { Heard("left lobby"); }
    void OnCreatedRoom() override { Heard("created room"); }
    void OnJoinedRoom() override { Heard("joined room"); }
    void OnCreateRoomFailed(RoomError, const std::string&) override { Heard("create failed"); }
    void OnJoinRoomFailed(RoomError, const std::string&) override { Heard("join failed"); }
    void OnJoinRandomFailed(RoomError, const std::string&) override { Heard("random failed"); }
    void OnPlayerEnteredRoom(const RoomMember& member) override { Heard("entered " + member.nickName); }
    void OnPlayerLeftRoom(const RoomMember& member) override { Heard("left " + member.nickName); }
    // The payload is a view, so its bytes are copied before the callback returns. The event and
    // the call are recorded before onEvent runs, so the hook sees a listener that already counts
    // this event.
    void OnRoomEvent(uint8_t code, std::span<const uint8_t> payload, int senderId) override
    {
        events.push_back({code, Bytes(payload.begin(), payload.end()), senderId});
        Heard("event " + std::to_string(code));
        if (onEvent) onEvent();
    }

    // Compares whole strings, so a member's callback is found only with the nickname included, as
    // in "entered Ana".
    size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
    std::vector<SeenEvent> events;
    int outsideFrame = 0;
    // Empty unless a test sets it; lets a test act from inside a callback.
    std::function<void()> onEvent;

private:
    // Counts a call made outside a frame instead of failing at once, so a test can finish its
    // scenario and then check that outsideFrame is still 0.
    void Heard(std::string call)
    {
        if (!RoomWorld::insideRunFrame) ++outsideFrame;
        calls.push_back(std::move(call));
    }
};

} // namespace

// Registered at global scope, which is why the unnamed namespace is closed and opened again around
// it. The Menu and Drive scenes bring RoomListener components of their own, so the type must be
// known by name as well as to AddComponent.
REGISTER_COMPONENT(RoomListener)

namespace {

// Runs the engine's room client against a relay that belongs to the test's own RoomWorld.
// GoogleTest builds a new fixture for each test, so the tests can all use the name ROOM_1 without
// meeting each other. The usual path is ConnectAndCreate for the engine's side, then Joiner for a
// second member, then pumping frames until a listener has heard the result.
class RoomServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(world.server.Port(), 0) << "the relay did not start";
        // Content roots are shared by the whole process, so the old ones are saved before Set
        // replaces them and are put back in TearDown.
        previousRoots_ = ContentRoots::Get();
        ContentRoots::Set({std::string(GAME_FIXTURES_DIR) + "/rooms", GAME_CONTENT_DIR});
        // ConnectUsingSettings would otherwise go to the configured address. The override sends it
        // to the relay on this machine, at the port that relay reported.
        service().OverrideAddress({"127.0.0.1", world.server.Port()});
        // With this off, connecting stops at the master server, so no lobby callback appears in
        // the expected call lists.
        service().Client().SetAutoJoinLobby(false);
    }
    void TearDown() override { ContentRoots::Set(previousRoots_); }

    RoomService& service() { return RoomService::Current(); }
    RoomClient& client() { return service().Client(); }

    RoomListener& AddListener(const std::string& name)
    {
        return SceneObject::Create(name).AddComponent<RoomListener>();
    }

    // The engine's client, connected through the settings and in a room of its own making.
    void ConnectAndCreate(const std::string& room)
    {
        // Each request is answered over later frames, so the helper pumps until the state shows
        // before it makes the next one. A fatal assertion leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(service().ConnectUsingSettings(RoomWorld::Version));
        ASSERT_TRUE(world.PumpUntil([&] { return client().IsConnected(); }));
        ASSERT_TRUE(client().CreateRoom(room, true, 8));
        ASSERT_TRUE(world.PumpUntil([&] { return client().InRoom(); }));
    }

    // A scripted member of the configured application joining the engine's room.
    ScriptedMember* Joiner(const std::string& nick, const std::string& room)
    {
        const OnlineConfig* config = OnlineConfig::Get();
        if (!config) return nullptr;
        // The joiner must use the engine's own app_id, because rooms are kept apart by
        // application. With another id the join would fail with NoSuchRoom.
        ScriptedMember* member = world.Add(nick, RoomWorld::Version, config->app_id);
        if (!member) return nullptr;
        member->client.JoinRoom(room);
        // A join that does not finish within the pump's limit gives null, just as missing settings
        // or a failed Add do, so callers check the pointer before using it.
        return world.PumpUntil([&] { return member->client.InRoom(); }) ? member : nullptr;
    }

    RoomWorld world;

private:
    std::vector<std::filesystem::path> previousRoots_;
};

TEST_F(RoomServiceTest, CallbacksComeOnlyInsideRunFrameAndReachEveryEnabledBehaviour)
{
    RoomListener& menu = AddListener("menu");
    RoomListener& other = AddListener("other");
    ConnectAndCreate("ROOM_1");
    ScriptedMember* joiner = Joiner("Ana", "ROOM_1");
    ASSERT_NE(joiner, nullptr);
    ASSERT_TRUE(world.PumpUntil([&] { return menu.Count("entered Ana") == 1; }));

    // What the server sends between frames waits for the next frame's poll.
    ASSERT_TRUE(joiner->client.RaiseEvent(52, Bytes{1, 2}, true));
    world.Frame(); // sends it
    // No frame runs during the sleep, which gives the relay time to deliver. An event recorded by
    // now would have come from outside the frame's poll.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(menu.events.empty());
    ASSERT_TRUE(world.PumpUntil([&] { return menu.events.size() == 1; }));
    EXPECT_EQ(menu.events[0].code, 52);
    EXPECT_EQ(menu.events[0].payload, (Bytes{1, 2}));
    EXPECT_EQ(menu.events[0].sender, joiner->client.LocalMemberId());

    joiner->client.LeaveRoom();
    ASSERT_TRUE(world.PumpUntil([&] { return menu.Count("left Ana") == 1; }));
    const std::vector<std::string> expected = {"connected", "created room", "joined room", "entered Ana", "event 52",
                                               "left Ana"};
    // The whole list is compared, so a repeated, extra or reordered callback fails here even
    // though the pumps above looked only for single calls.
    EXPECT_EQ(menu.calls, expected);
    EXPECT_EQ(other.calls, expected);
    EXPECT_EQ(menu.outsideFrame + other.outsideFrame, 0);
}

TEST_F(RoomServiceTest, ADisabledOrDestroyedBehaviourGetsNothing)
{
    RoomListener& first = AddListener("first");
    RoomListener& second = AddListener("second");
    SceneObject& goneObject = SceneObject::Create("gone");
    RoomListener& gone = goneObject.AddComponent<RoomListener>();
    ConnectAndCreate("ROOM_1");
    ScriptedMember* joiner = Joiner("Bo", "ROOM_1");
    ASSERT_NE(joiner, nullptr);
    ASSERT_TRUE(world.PumpUntil([&] { return first.Count("entered Bo") == 1; }));
    // The plain reference gone must not be used once its object is destroyed. The Ref can still be
    // asked, and turns false.
    const Ref<RoomListener> goneRef(gone);
    Destroy(&goneObject);
    // The destroy is given a frame to take effect before the Ref is checked.
    world.Frame();
    ASSERT_FALSE(goneRef);

    second.SetEnabled(false);
    joiner->client.RaiseEvent(53, Bytes{7}, true);
    ASSERT_TRUE(world.PumpUntil([&] { return first.events.size() == 1; }));
    // first has heard the event by now; the extra frames give a late or wrong delivery to second
    // time to show up.
    world.PumpFor(30ms);
    EXPECT_TRUE(second.events.empty());

    // Enabled again, it hears what comes after; one behaviour disabling another in its own
    // callback keeps that one from the same callback.
    second.SetEnabled(true);
    // This depends on first being called before second. If second came first, it would have
    // recorded event 54 before being disabled.
    first.onEvent = [&] { second.SetEnabled(false); };
    joiner->client.RaiseEvent(54, Bytes{8}, true);
    ASSERT_TRUE(world.PumpUntil([&] { return first.events.size() == 2; }));
    world.PumpFor(30ms);
    EXPECT_TRUE(second.events.empty());
    // Without clearing the hook, event 55 would make first disable second again and the last wait
    // would fail.
    first.onEvent = nullptr;
    second.SetEnabled(true);
    joiner->client.RaiseEvent(55, Bytes{9}, true);
    ASSERT_TRUE(world.PumpUntil([&] { return second.events.size() == 1; }));
    // The first event second ever records is 55, so 53 and 54 were dropped while it was disabled
    // and not kept for later.
    EXPECT_EQ(second.events[0].code, 55);
}

TEST_F(RoomServiceTest, ARaiseEventOutsideARoomIsFalseWithOneWarningUntilTheNextRoom)
{
    const Bytes pose(80, 1);
    struct Where {
        const char* what;
        std::function<void()> setUp;
        size_t warnings; // once, and not again until the client was in a room
    };
    // Never connected; then connected to the master but in no room, as in server play.
    const std::vector<Where> places = {
        {"not connected", [] {}, 1},
        {"connected, in no room",
         [&] {
             // The places run in order and each starts from the state the one before left, so they
             // cannot be reordered. No warning is expected here because the first place already
             // used it up, and connecting alone does not bring it back.
             ASSERT_TRUE(service().ConnectUsingSettings(RoomWorld::Version));
             ASSERT_TRUE(world.PumpUntil([&] { return client().IsConnected(); }));
         },
         0},
        {"after leaving a room",
         [&] {
             // Being in a room makes the warning available again, so one more is expected after
             // leaving. The event raised inside the room must succeed, which shows that the later
             // refusals come from having left.
             ASSERT_TRUE(client().CreateRoom("ROOM_1", true, 8));
             ASSERT_TRUE(world.PumpUntil([&] { return client().InRoom(); }));
             ASSERT_TRUE(client().RaiseEvent(52, pose, true));
             ASSERT_TRUE(client().LeaveRoom());
             ASSERT_TRUE(world.PumpUntil([&] { return !client().InRoom(); }));
         },
         1},
        // The lobby sets the service's log to errors only.
        {"after another room, logging errors only",
         [&] {
             // The stay in ROOM_2 would allow another warning, but a warning ranks below the Error
             // level, so none is logged. The calls must still return false.
             client().SetLogLevel(RoomLogLevel::Error);
             ASSERT_TRUE(client().CreateRoom("ROOM_2", true, 8));
             ASSERT_TRUE(world.PumpUntil([&] { return client().InRoom(); }));
             ASSERT_TRUE(client().LeaveRoom());
             ASSERT_TRUE(world.PumpUntil([&] { return !client().InRoom(); }));
         },
         0},
    };
    for (const Where& place : places) {
        SCOPED_TRACE(place.what);
        ScopedLogCapture log;
        place.setUp();
        // An ASSERT inside a setUp lambda returns only from the lambda, so this check is what
        // stops the test when a place could not be reached.
        ASSERT_FALSE(HasFatalFailure());
        // Eight frames with two calls each make 16 refused events per place, against one warning
        // at most. Using two codes shows that the limit is not kept per code.
        for (int frame = 0; frame < 8; ++frame) {
            EXPECT_FALSE(client().RaiseEvent(52, pose, true));
            EXPECT_FALSE(client().RaiseEvent(54, pose, true));
            world.Frame();
        }
        const std::string warning = "not sent: in no room";
        size_t warnings = 0;
        // Searches on from one character past each hit, which counts every occurrence until find
        // gives npos.
        for (size_t at = log.Text().find(warning); at != std::string::npos; at = log.Text().find(warning, at + 1)) ++warnings;
        EXPECT_EQ(warnings, place.warnings) << log.Text();
    }
}

TEST_F(RoomServiceTest, TheConnectionAndTheRoomOutliveSceneLoads)
{
    ASSERT_TRUE(Scenes::Load("Menu"));
    world.Frame();
    RoomListener* lobby = SceneObject::Find("Lobby")->GetComponent<RoomListener>();
    ASSERT_NE(lobby, nullptr);
    // Loading the next scene destroys this behaviour, so the raw pointer is good only until then,
    // and the Ref is what can be checked afterwards.
    const Ref<RoomListener> lobbyRef(lobby);
    ConnectAndCreate("ROOM_1");
    ASSERT_EQ(lobby->Count("joined room"), 1u);

    ASSERT_TRUE(Scenes::Load("Drive"));
    world.Frame();
    EXPECT_FALSE(lobbyRef) << "the menu's behaviour went with its scene";
    RoomListener* drive = SceneObject::Find("RoomPlay")->GetComponent<RoomListener>();
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(client().InRoom());

    ScriptedMember* joiner = Joiner("Cy", "ROOM_1");
    ASSERT_NE(joiner, nullptr);
    joiner->client.RaiseEvent(51, Bytes{3}, true);
    ASSERT_TRUE(world.PumpUntil([&] { return drive->events.size() == 1; }));
    // The new scene's listener hears only what happens after it exists. The earlier connecting and
    // joining are not replayed to it, although the client is still in the room.
    EXPECT_EQ(drive->calls, (std::vector<std::string>{"entered Cy", "event 51"}));
    EXPECT_EQ(client().LocalMemberId(), 1);
}

TEST_F(RoomServiceTest, TheSettingsNameTheServiceAndTheApplication)
{
    const OnlineConfig* config = OnlineConfig::Get();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->app_id.empty());
    EXPECT_TRUE(RoomAddress::Parse(config->room_service_address)) << config->room_service_address;
    EXPECT_TRUE(RoomAddress::Parse(config->master_server_address)) << config->master_server_address;
    EXPECT_FALSE(GameVersion::Text().empty());

    // Members of another application meet nobody of this one.
    ConnectAndCreate("ROOM_1");
    // Relay, version and room name are the same as the engine's, so the application id is the only
    // thing that can keep this member out.
    ScriptedMember* stranger = world.Add("stranger", RoomWorld::Version, "another-app");
    ASSERT_NE(stranger, nullptr);
    stranger->client.JoinRoom("ROOM_1");
    ASSERT_TRUE(world.PumpUntil([&] { return !stranger->joinFailures.empty(); }));
    EXPECT_EQ(stranger->joinFailures[0], RoomError::NoSuchRoom);
}

TEST(RoomAddress, ReadsHostAndPort)
{
    struct Case {
        const char* text;
        // No value means that Parse must refuse the text.
        std::optional<RoomAddress> expected;
    };
    // Ports run from 1 to 65535, so 0 and 65536 are the nearest values on the wrong side. A host
    // that contains colons needs brackets, since in "::1:7080" the port cannot be told from the
    // address.
    const std::vector<Case> cases = {
        {"127.0.0.1:7080", RoomAddress{"127.0.0.1", 7080}},
        {"rooms.example:1", RoomAddress{"rooms.example", 1}},
        {"[::1]:65535", RoomAddress{"::1", 65535}},
        {"::1:7080", std::nullopt},
        {"127.0.0.1", std::nullopt},
        {":7080", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:70x", std::nullopt},
        {"host:", std::nullopt},
        {"host:-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RoomAddress::Parse(c.text), c.expected);
        if (c.expected) {
            // Checks that Text writes something Parse accepts. For host "::1" and port 65535 it
            // has to put the brackets back, or the result would be refused like "::1:7080".
            EXPECT_EQ(RoomAddress::Parse(c.expected->Text()), c.expected);
        }
    }
}

} // namespace
