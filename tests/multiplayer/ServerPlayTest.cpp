// Server play inside a drive: the set-up after a server join, the per-frame sends, the chat and
// every handler, with the menu's game client and other players' clients on a real game server.
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Popup.h"
#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/Multiplayer_Gameplay.h"
#include "multiplayer/Multiplayer_Main.h"
#include "multiplayer/Player.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "multiplayer/UIPlayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/IntegerMessage.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/sky/SkyController.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "tests/support/ServerPlayClients.h"
#include "tests/support/ServerProcess.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Types = ServerMessageTypes;

// One call noted on a remote truck: what was called and its argument, such as {"Headlights", 2}.
// The defaulted equality lets a test compare a whole list of calls at once.
struct Call {
    std::string what;
    int value = 0;
    bool operator==(const Call&) const = default;
};

// Every type a watching player records.
const std::vector<uint16_t> AllTypes = {Types::msg_spawn,       Types::msg_truck,         Types::msg_truck_stats,
                                        Types::msg_player_disconnected, Types::msg_truck_tuning, Types::msg_trailer,
                                        Types::msg_trailer_handler, Types::msg_chat,     Types::msg_timeweather,
                                        Types::msg_changetruck, Types::msg_statsupdate,  Types::msg_network_id};

// An engine pumped from the test's thread with a fixed frame delta, so the frame clock is exact.
class FixedPump : public FramePump {
public:
    // Held by unique_ptr, so the raw pointers that Other hands out stay good when the vector
    // grows.
    std::vector<std::unique_ptr<ServerPlayClient>> clients;
};

// A drive on a game server, built by hand: the scene controller, the sky, the chat panel, the
// popup and the player list as plain objects, the menu's kept object with its game client, and
// other players as bare clients of the same real server.
class ServerPlayTest : public ::testing::Test {
protected:
    static constexpr uint32_t Stranger = 999; // a network id with no player

    // Level and the stored settings are static state shared by the whole process, so they are
    // reset here and again in the destructor. Mode 1 and the name "Driver" are the starting point
    // the tests build on; the name comes back in the spawn message and in front of the player's
    // own chat lines.
    ServerPlayTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Level::multiplayer = 1;
        Level::SetMPUsername("Driver");
    }

    // The order matters. The observer captures this fixture, so it goes first, before any teardown
    // could call it. The other players' clients go before the server they are connected to.
    ~ServerPlayTest() override
    {
        VehicleMultiplayer::callObserver = nullptr;
        pump_.clients.clear();
        details_.clear();
        server_.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // Has to run before the other helpers: the port, the scene controller, the popup and the grid
    // do not exist until then.
    void Open()
    {
        server_ = std::make_unique<ServerProcess>(GAMESERVER_EXECUTABLE,
                                                  std::vector<std::string>{"--clock-rate", "0", "--weather-interval", "0"});
        ASSERT_NE(server_->Port(), 0) << "the game server did not start";
        // The controller and the sky are detached, so no frame code of theirs changes the fields
        // that the tests set and read.
        main_ = &Detail("Main").AddComponent<MainGameplay>();
        sky_ = &Detail("Sky").AddComponent<SkyController>();
        main_->sky_script = sky_;
        main_->weather_script = sky_;
        SceneObject& chat = SceneObject::Create("Chat");
        chat.AddComponent<ui::Label>();
        main_->chat_textarea = &chat.AddComponent<ui::TextList>();
        // Starts hidden, so the set-up test can tell that server play opened the panel.
        chat.SetActive(false);
        SceneObject& input = SceneObject::Create("ChatInput");
        input.AddComponent<ui::Label>();
        main_->chat_input = &input.AddComponent<ui::TextInput>();
        SceneObject& popup = SceneObject::Create("Popup");
        popup_ = &popup.AddComponent<Popup>();
        SceneObject& line = SceneObject::Create("txt_popup");
        popup_->txt_popup = &line.AddComponent<ui::Label>();
        grid_ = &SceneObject::Create("Players").AddComponent<ui::Grid>();
        names_ = &SceneObject::Create("MP_Names");
        // Files each call under the truck's player. The cast makes the key unsigned like a
        // conn_id, so calls_[5] holds the calls on player 5's truck.
        VehicleMultiplayer::callObserver = [this](const VehicleMultiplayer& truck, std::string_view what, int value) {
            calls_[static_cast<uint32_t>(truck.participant_id)].push_back({std::string(what), value});
        };
    }

    // An object outside every scene: its components run no hooks.
    SceneObject& Detail(const std::string& name)
    {
        // The unique_ptr keeps the returned reference good when details_ grows; the object lives
        // until the fixture is torn down.
        details_.push_back(SceneObject::CreateDetached(name));
        return *details_.back();
    }

    // The main menu's object kept into the drive; joined: its game client has its network id.
    Multiplayer_Main& Menu(bool joined)
    {
        SceneObject& object = SceneObject::Create("Multiplayer");
        Multiplayer_Main& menu = object.AddComponent<Multiplayer_Main>();
        pump_.Pump();
        // The client exists here but was never connected, and network_id stays as the component
        // made it.
        if (!joined) return menu;
        // The set-up can destroy the menu's object while its client lives on in the drive. The Ref
        // then reads as null and the handler does nothing, where a plain reference would dangle.
        Ref<Multiplayer_Main> kept(&menu);
        menu.myClient.RegisterHandler(
            Types::msg_network_id,
            [kept](const NetMessage& message) {
                IntegerMessage id;
                if (kept && message.ReadMessage(id)) kept->network_id = static_cast<int>(id.value);
            },
            &menu);
        menu.myClient.Connect("127.0.0.1", server_->Port());
        // Connecting does not finish at once. The wait ends when the handler above has stored an
        // id other than 0.
        EXPECT_TRUE(pump_.PumpUntil([&] { return menu.network_id != 0; })) << "the menu never joined";
        return menu;
    }

    // The gameplay scene's component, its links set before it comes alive as in the scene.
    Multiplayer_Gameplay& Start()
    {
        SceneObject& object = SceneObject::Create("ServerPlay");
        // Kept inactive while the links are filled in, as they must be in place when the component
        // wakes up.
        object.SetActive(false);
        Multiplayer_Gameplay& play = object.AddComponent<Multiplayer_Gameplay>();
        play.main_gameplay = main_;
        play.popup = popup_;
        play.uigrid = grid_;
        play.hud_parent = names_;
        play.hud_template = Resources::Load<SceneObject>("Prefabs/mp_name_label");
        main_->multiplayer_gameplay = &play;
        // From here the component runs. For server play, Menu must have been called before this,
        // or there is no joined client to take over.
        object.SetActive(true);
        play_ = &play;
        return play;
    }

    // Joined, set up, and one other player "Ana" on the server who has seen the set-up's 48.
    Multiplayer_Gameplay& Joined()
    {
        // Ana connects before the menu does, so she is already on the server when the set-up
        // announces the player.
        ana_ = Other();
        Menu(true);
        Multiplayer_Gameplay& play = Start();
        EXPECT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_spawn) > 0; }));
        return play;
    }

    // Connects one more player and waits until the server has given it an id. The pointer belongs
    // to pump_ and holds until the fixture is torn down.
    ServerPlayClient* Other()
    {
        pump_.clients.push_back(std::make_unique<ServerPlayClient>(AllTypes));
        ServerPlayClient& added = *pump_.clients.back();
        added.client.Connect("127.0.0.1", server_->Port());
        EXPECT_TRUE(pump_.PumpUntil([&] { return added.Count(Types::msg_network_id) > 0; }));
        return &added;
    }

    static uint32_t NetworkIdOf(const ServerPlayClient& client)
    {
        IntegerMessage id;
        return client.Read(Types::msg_network_id, 0, id) ? id.value : 0;
    }

    // A 48 as the server relays it.
    Player* Spawn(uint32_t conn_id, uint32_t truck = 3, const std::string& name = "Bo", Vector3 at = {5, 0, 5})
    {
        // Hands the message straight to the component instead of sending it, so the id can be
        // chosen freely and the result is there at once, without pumping. The result is whatever
        // PlayerOf finds afterwards: for an id already present that is the existing player, and it
        // can be null.
        SpawnMessage spawn;
        spawn.conn_id = conn_id;
        spawn.truck_id = truck;
        spawn.username = name;
        spawn.position = at;
        spawn.xp = 20;
        spawn.money = 1500;
        spawn.fb_id = "fb-bo";
        spawn.trailer_id = -1;
        play_->SpawnPlayer(spawn);
        Player* player = play_->PlayerOf(conn_id);
        if (player && player->veh_mp) player->veh_mp->main = main_; // "Main" here lies outside the scene
        return player;
    }

    // The player's truck: a plain record with a controller, standing at a place.
    Vehicle& Truck(Vector3 position = {10, 0.5f, -20}, Vector3 euler = {0, 30, 0})
    {
        SceneObject& object = Detail("Truck3");
        object.transform().SetPositionAndRotation(position, Quaternion::FromEuler(euler));
        Vehicle& truck = object.AddComponent<Vehicle>();
        VehicleController& controller = object.AddComponent<VehicleController>();
        main_->vehicle = &truck;
        main_->vController = &controller;
        return truck;
    }

    std::vector<std::string> ChatLines() const
    {
        // Copies the lines into a vector, so a test can compare them with a plain list.
        return {main_->chat_textarea->Lines().begin(), main_->chat_textarea->Lines().end()};
    }
    std::string PopupText() const { return popup_->txt_popup->text; }
    Color PopupColor() const { return popup_->txt_popup->color; }

    // The first member and so the last destroyed, after the server and the detached objects. The
    // raw pointers further down own nothing.
    FixedPump pump_;
    std::unique_ptr<ServerProcess> server_;
    std::vector<std::unique_ptr<SceneObject>> details_;
    MainGameplay* main_ = nullptr;
    SkyController* sky_ = nullptr;
    Popup* popup_ = nullptr;
    ui::Grid* grid_ = nullptr;
    SceneObject* names_ = nullptr;
    Multiplayer_Gameplay* play_ = nullptr;
    // Set by Joined and null otherwise; tests that call Other themselves keep their own pointer.
    ServerPlayClient* ana_ = nullptr;
    std::map<uint32_t, std::vector<Call>> calls_;
};

// --- the set-up

struct SetUpCase {
    const char* name;
    int mode;
    bool joined;     // the menu's game client reached the server
    bool serverPlay; // the set-up takes over
};

// Adds the case to the fixture, so each case runs with a fresh drive and its own server process.
class ServerPlaySetUpTest : public ServerPlayTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(ServerPlaySetUpTest, OnlyADriveAfterAServerJoinTakesTheClientOverAndAnnouncesThePlayer)
{
    const SetUpCase& c = GetParam();
    Open();
    ServerPlayClient* ana = Other();
    // Replaces the mode 1 that the fixture's constructor set. The values stored below are the ones
    // the spawn message has to report.
    Level::multiplayer = c.mode;
    Level::SetVehicle(7);
    Level::SetMoney(2500);
    Level::SetTotalXP(340);
    Level::SetFBUserID("fb-1");
    // A Ref, because taking the client over destroys the menu's object, and the test must be able
    // to ask whether it is gone.
    Ref<Multiplayer_Main> menu(&Menu(c.joined));
    // Read now, since the menu's object may no longer exist after Start.
    const int networkId = menu->network_id;
    Multiplayer_Gameplay& play = Start();
    // A fixed time instead of a wait for a condition: two of the three cases expect nothing to
    // arrive, and there is no event to wait for then.
    pump_.PumpFor(300ms);

    EXPECT_EQ(play.Connected(), c.serverPlay);
    EXPECT_EQ(static_cast<bool>(menu), !c.serverPlay) << "the menu's object goes only when taken over";
    EXPECT_EQ(ana->Count(Types::msg_spawn), c.serverPlay ? 1u : 0u);
    EXPECT_EQ(main_->chat_textarea->Owner().ActiveSelf(), c.serverPlay);
    EXPECT_EQ(ChatLines(), c.serverPlay ? std::vector<std::string>{"Connected"} : std::vector<std::string>{});
    if (!c.serverPlay) return;

    EXPECT_EQ(play.network_id, networkId);
    SpawnMessage spawn;
    ASSERT_TRUE(ana->Read(Types::msg_spawn, 0, spawn));
    EXPECT_EQ(spawn.conn_id, static_cast<uint32_t>(networkId));
    EXPECT_EQ(spawn.truck_id, 7u);
    EXPECT_EQ(spawn.username, "Driver");
    EXPECT_EQ(spawn.xp, 340);
    EXPECT_EQ(spawn.money, 2500);
    EXPECT_EQ(spawn.fb_id, "fb-1");
    EXPECT_EQ(spawn.trailer_id, -1) << "no job yet";
    EXPECT_EQ(spawn.position, Vector3{}) << "no truck yet";
    // The handlers are the component's: Ana's line before her spawn is an unknown's and dropped,
    // the one after it shows.
    ChatMessage line;
    line.chat_message = "hello";
    ASSERT_TRUE(ana->client.Send(Types::msg_chat, line));
    // The spawn Ana received is reused for her own. The id can be 0, since the server stamps the
    // sender's id on what it relays.
    spawn.conn_id = 0;
    spawn.username = "Ana";
    ASSERT_TRUE(ana->client.Send(Types::msg_spawn, spawn));
    ASSERT_TRUE(ana->client.Send(Types::msg_chat, line));
    // The second line can only come from a known sender. Had the first "hello" been shown too, the
    // exact comparison below would find an extra line.
    EXPECT_TRUE(pump_.PumpUntil([&] { return ChatLines().size() >= 2; }));
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"Connected", "Ana: hello"}));
    EXPECT_EQ(PopupText(), "Ana connected!");
}

// The cases vary the mode and the join separately: a joined client in mode 0 and an unjoined one
// in mode 1 both leave the menu alone, and only the two together start server play. gtest builds
// the test names from the case names, so these must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ServerPlaySetUpTest,
                         ::testing::Values(SetUpCase{"SinglePlayer", 0, true, false},
                                           SetUpCase{"RoomPlayBesideTheMenusIdleClient", 1, false, false},
                                           SetUpCase{"AfterAServerJoin", 1, true, true}),
                         [](const ::testing::TestParamInfo<SetUpCase>& info) { return std::string(info.param.name); });

TEST_F(ServerPlayTest, TheSpawnCarriesTheTrucksPlaceAndTheJobsCargoOnceTheyExist)
{
    Open();
    ServerPlayClient* ana = Other();
    // The truck and the job are linked before Start, because the spawn goes out at the set-up and
    // reads them then. Without them the message carries -1 and the zero vector, as the set-up test
    // shows.
    Truck({40, 1, -60});
    SceneObject& jobObject = Detail("Job");
    Job& job = jobObject.AddComponent<Job>();
    job.job_cargo = 6;
    main_->current_job = &job;
    Menu(true);
    Start();
    ASSERT_TRUE(pump_.PumpUntil([&] { return ana->Count(Types::msg_spawn) > 0; }));
    SpawnMessage spawn;
    ASSERT_TRUE(ana->Read(Types::msg_spawn, 0, spawn));
    EXPECT_EQ(spawn.trailer_id, 6);
    EXPECT_EQ(spawn.position, (Vector3{40, 1, -60}));
}

TEST_F(ServerPlayTest, TheFirstTuningGoesOnTheFirstFrameMoreThanASecondAfterTheSetUp)
{
    Open();
    // The tuning is stored per truck, so truck 4 must be both the selected one and the one given
    // parts. The parts left out here show their defaults in the message: -1 for the beacon, 0 for
    // the rear wheels and the flags.
    Level::SetVehicle(4);
    Level::SetVehicleAntenna(4, 2);
    Level::SetVehiclePaint(4, 9);
    Level::SetVehicleWheelsF(4, 3);
    Level::SetVehicleNameplate(4, "B 12 XYZ");
    Multiplayer_Gameplay& play = Joined();
    ASSERT_TRUE(play.send_first_tuning);
    EXPECT_EQ(ana_->Count(Types::msg_truck_tuning), 0u) << "not at the set-up";
    // At this point the field still holds the moment of the set-up, from which the delay counts.
    const float setUp = play.last_update_tuningtruck;
    // Pumps one frame at a time and checks both sides of the limit. With a delay of 1 s and frames
    // at 0.98 s and 1.02 s, the flag must still be up after the first and down after the second;
    // the time taken before the pump proves that no earlier frame was due.
    while (play.send_first_tuning) {
        const float before = Clock::Time();
        pump_.Pump();
        if (play.send_first_tuning) {
            EXPECT_LE(Clock::Time() - setUp, Multiplayer_Gameplay::FirstTuningDelay);
        } else {
            EXPECT_GT(Clock::Time() - setUp, Multiplayer_Gameplay::FirstTuningDelay);
            EXPECT_LE(before - setUp, Multiplayer_Gameplay::FirstTuningDelay) << "the first such frame";
        }
    }
    ASSERT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_truck_tuning) > 0; }));
    // Long enough for a second tuning to show up if one were sent.
    pump_.PumpFor(1500ms);
    ASSERT_EQ(ana_->Count(Types::msg_truck_tuning), 1u) << "once per drive";
    TruckTuningMessage tuning;
    ASSERT_TRUE(ana_->Read(Types::msg_truck_tuning, 0, tuning));
    EXPECT_EQ(tuning.antenna_id, 2);
    EXPECT_EQ(tuning.beacon_id, -1);
    EXPECT_EQ(tuning.paint_id, 9);
    EXPECT_EQ(tuning.wheelsf_id, 3);
    EXPECT_EQ(tuning.wheelsr_id, 0);
    EXPECT_EQ(tuning.nameplate_id, "B 12 XYZ");
    EXPECT_EQ(tuning.small_flag_id, 0);
    EXPECT_EQ(tuning.big_flag_id, 0);
}

// --- the per-frame sends

TEST_F(ServerPlayTest, EveryFrameSendsThePoseAndTheCoupledTrailersPose)
{
    Open();
    Vehicle& truck = Truck({10, 0.5f, -20}, {0, 30, 0});
    // The fraction is there to tell truncating from rounding: 57.9 must go out as 57, not 58.
    main_->vController->vehicleSpeed = 57.9f;
    Joined();
    SceneObject& trailerObject = Detail("trailer");
    trailerObject.transform().SetPositionAndRotation({12, 0.5f, -31}, Quaternion::FromEuler(0, 80, 0));
    Trailer& trailer = trailerObject.AddComponent<Trailer>();
    // One half of the coupling: the truck knows the trailer, but the trailer does not yet name the
    // truck, so no trailer pose may go out.
    truck.trailer = &trailerObject;

    const size_t posesBefore = ana_->Count(Types::msg_truck);
    for (int i = 0; i < 5; ++i) pump_.Pump();
    // At least five, not exactly five, because the frames pumped while waiting send poses too.
    EXPECT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_truck) >= posesBefore + 5; }));
    EXPECT_EQ(ana_->Count(Types::msg_trailer_handler), 0u) << "waiting at the hitch, not the truck's yet";
    TruckMessage pose;
    ASSERT_TRUE(ana_->Read(Types::msg_truck, 0, pose));
    EXPECT_EQ(pose.position, (Vector3{10, 0.5f, -20}));
    EXPECT_NEAR(pose.rotation.y, 30, 1e-3);
    EXPECT_EQ(pose.speed, 57) << "truncated";

    // The other half of the coupling; from the next frame on the trailer's pose goes out beside
    // the truck's.
    trailer.vehicle = &truck;
    const size_t framesBefore = ana_->Count(Types::msg_truck);
    constexpr int Frames = 6;
    for (int i = 0; i < Frames; ++i) pump_.Pump();
    // Counts what has reached Ana so far, which may be fewer than six as the server relays in its
    // own time. The wait below only adds to the trailer poses, so the comparison after it cannot
    // fail for lateness alone.
    const size_t sent = ana_->Count(Types::msg_truck) - framesBefore;
    ASSERT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_trailer_handler) >= Frames; }));
    EXPECT_GE(ana_->Count(Types::msg_trailer_handler), sent);
    TrailerHandlerMessage trailerPose;
    ASSERT_TRUE(ana_->Read(Types::msg_trailer_handler, 0, trailerPose));
    EXPECT_EQ(trailerPose.position, (Vector3{12, 0.5f, -31}));
    // The angle goes through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(trailerPose.rotation.y, 80, 1e-3);
}

// --- chat

TEST_F(ServerPlayTest, AChatLineShowsAsTheDriversAndGoesOutWithoutItsMarkup)
{
    struct Case {
        const char* typed;
        std::vector<std::string> lines; // after "Connected"
        const char* sent;               // none: nothing goes out
        const char* left;               // in the input afterwards
    };
    // In the first case the markup is stripped and "hi" remains. In the second nothing but markup
    // was typed, so nothing remains to send and the input keeps its text. The third is plain empty
    // input.
    const std::vector<Case> cases = {
        {"[FF0000]hi[-]", {"Driver: hi"}, "hi", ""},
        {"[00FF00][-]", {}, nullptr, "[00FF00][-]"},
        {"", {}, nullptr, ""},
    };
    Open();
    Multiplayer_Gameplay& play = Joined();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Removes "Connected" and the lines of earlier cases, so the list holds this case's lines
        // alone.
        main_->chat_textarea->Clear();
        // Serves twice: as the count to exceed and, since messages are numbered from 0, as the
        // index of the new one.
        const size_t before = ana_->Count(Types::msg_chat);
        main_->chat_input->SetValue(c.typed);
        main_->chat_input->Focus();
        play.SendChatMessage();
        // Checked without pumping: the driver's own line appears at once and does not wait for the
        // server.
        EXPECT_EQ(ChatLines(), c.lines);
        EXPECT_EQ(main_->chat_input->value, c.left);
        if (c.sent) {
            EXPECT_FALSE(main_->chat_input->Focused());
            ASSERT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_chat) > before; }));
            ChatMessage line;
            ASSERT_TRUE(ana_->Read(Types::msg_chat, before, line));
            EXPECT_EQ(line.chat_message, c.sent);
        } else {
            // Nothing is expected, so the test gives a stray message time to arrive before
            // counting.
            pump_.PumpFor(200ms);
            EXPECT_EQ(ana_->Count(Types::msg_chat), before);
        }
    }
}

TEST_F(ServerPlayTest, AChatLineThatCannotGoIsNotShownAsSaid)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    main_->chat_textarea->Clear();
    // With the limit at 0 the input takes all 40000 characters, as the check of its value below
    // confirms; otherwise the text might be cut before it reaches the send.
    main_->chat_input->characterLimit = 0;
    const std::string tooLong(40000, 'a');
    main_->chat_input->SetValue(tooLong);
    play.SendChatMessage();
    EXPECT_TRUE(ChatLines().empty()) << "too long for a frame";
    EXPECT_EQ(main_->chat_input->value, tooLong) << "kept to shorten";

    // The second way to fail: a short line that would fit, but no connection to carry it.
    play.Disconnect();
    main_->chat_input->SetValue("hi");
    play.SendChatMessage();
    EXPECT_TRUE(ChatLines().empty()) << "not connected";
}

// --- the handlers

TEST_F(ServerPlayTest, ASpawnMakesOneRemoteTruckWithItsLabelRowAndGreeting)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    const uint32_t own = static_cast<uint32_t>(play.network_id);
    struct Case {
        const char* name;
        uint32_t conn_id;
        uint32_t truck;
        size_t players;    // after it
        const char* model; // the new truck's model, none when nothing is made
    };
    // The cases share one drive and run in order, so the player count is a running total: 0, 1, 1,
    // 2, 3. Truck 45 has no model of its own and gets truck0, though the record keeps 45. The last
    // id is 4294967295, which would turn negative if it were held as a signed 32-bit number.
    const std::vector<Case> cases = {
        {"own id", own, 3, 0, nullptr},
        {"a new one", 5, 3, 1, "truck3"},
        {"a present id", 5, 8, 1, nullptr},
        {"truck 45", 6, 45, 2, "truck0"},
        {"the largest id", std::numeric_limits<uint32_t>::max(), 40, 3, "truck40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last greeting, so a popup seen below belongs to this case.
        popup_->txt_popup->text.clear();
        // The name carries markup on purpose; the record, the label, the row and the greeting must
        // all show plain "Bo".
        Spawn(c.conn_id, c.truck, "[FF0000]Bo");
        EXPECT_EQ(play.players.size(), c.players);
        EXPECT_EQ(play.uiplayers.size(), c.players);
        if (!c.model) {
            EXPECT_EQ(PopupText(), "");
            continue;
        }
        Player* player = play.PlayerOf(c.conn_id);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(play.players.back().Get(), player) << "in order of arrival";
        EXPECT_TRUE(player->Owner().name.starts_with(c.model)) << player->Owner().name;
        EXPECT_EQ(player->truck_id, c.truck) << "the record keeps what was sent";
        EXPECT_EQ(player->conn_id, c.conn_id);
        EXPECT_EQ(player->username, "Bo");
        EXPECT_EQ(player->position, (Vector3{5, 0, 5}));
        EXPECT_EQ(player->Owner().transform().Position(), (Vector3{5, 0, 5}));
        EXPECT_EQ(player->xp, 20);
        EXPECT_EQ(player->money, 1500);
        EXPECT_EQ(player->fb_id, "fb-bo");
        ASSERT_TRUE(player->veh_mp);
        EXPECT_EQ(&player->veh_mp->Owner(), &player->Owner());
        ASSERT_TRUE(player->veh_mp->hud_text);
        const ui::FloatingLabel& label = *player->veh_mp->hud_text;
        EXPECT_EQ(label.text, "Bo");
        EXPECT_EQ(label.fontSize, 12);
        EXPECT_EQ(label.color, Color::white);
        ASSERT_TRUE(player->name_label);
        // The label hangs under the drive's own name parent and the row under the grid, not under
        // the truck, so removing a player has to take them away separately.
        EXPECT_EQ(player->name_label->transform().Parent(), &names_->transform());
        UIPlayer* row = player->ui_player.Get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->player.Get(), player);
        EXPECT_EQ(play.uiplayers.back().Get(), row);
        EXPECT_EQ(row->Owner().transform().Parent(), &grid_->Owner().transform());
        EXPECT_EQ(row->Owner().transform().LocalScale(), Vector3::one);
        EXPECT_EQ(row->val_username->text, "Bo");
        // The row made at a spawn shows units; a later stats update replaces them with bare
        // numbers.
        EXPECT_EQ(row->val_money->text, "1500 €");
        EXPECT_EQ(row->val_xp->text, "20 XP");
        EXPECT_EQ(PopupText(), "Bo connected!");
        EXPECT_EQ(PopupColor(), Color::green);
    }
}

TEST_F(ServerPlayTest, APoseMovesTheSendersTruckOnlyWhenItIsAPlace)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    const uint32_t own = static_cast<uint32_t>(play.network_id);
    Player* bo = Spawn(5);
    ASSERT_NE(bo, nullptr);
    VehicleMultiplayer& truck = *bo->veh_mp;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        uint32_t conn_id;
        Vector3 position;
        bool taken;
    };
    // The accepted pose must come first, since the refused ones are checked against it. Each of
    // those has its own x, so a wrongly taken pose would show in syncPosition.
    const std::vector<Case> cases = {
        {"known", 5, {20, 1, 30}, true},
        {"unknown", Stranger, {70, 1, 30}, false},
        {"own", own, {80, 1, 30}, false},
        {"NaN", 5, {nan, 1, 30}, false},
        {"beyond 100 km", 5, {100001, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves the clock on, so a pose stamped in this case cannot carry the same time as the
        // previous one.
        pump_.Pump();
        TruckMessage pose;
        pose.conn_id = c.conn_id;
        pose.position = c.position;
        pose.rotation = {0, 90, 0};
        pose.speed = 44;
        const float stampBefore = truck.lastSynchronizationTime;
        // Read after the pump, because the truck may have moved during that frame, and the new
        // movement has to start from where it stands now.
        const Vector3 startBefore = truck.Owner().transform().Position();
        play.TruckHandler(pose);
        if (c.taken) {
            EXPECT_EQ(truck.syncPosition, c.position);
            EXPECT_EQ(truck.syncSpeed, 44);
            EXPECT_EQ(truck.lastSynchronizationTime, Clock::Time());
            EXPECT_EQ(truck.syncStartPosition, startBefore);
            EXPECT_EQ(truck.syncTime, 0);
        } else {
            EXPECT_EQ(truck.syncPosition, (Vector3{20, 1, 30})) << "the last taken pose";
            EXPECT_EQ(truck.lastSynchronizationTime, stampBefore);
        }
    }
}

TEST_F(ServerPlayTest, LampsAndHornChangeOnlyWhatTheRecordChanges)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    ASSERT_NE(Spawn(5), nullptr);
    // Drops the calls made while the truck was being set up, leaving only those the messages
    // cause.
    calls_.clear();
    TruckStatsMessage stats;
    stats.conn_id = 5;
    // The value -50 means no change, so only the headlights differ here and exactly one call may
    // follow.
    stats.horn = stats.blinkers = stats.stoplights = stats.rearlights = -50;
    stats.headlights = 2;
    play.OnTruckStats(stats);
    EXPECT_EQ(calls_[5], (std::vector<Call>{{"Headlights", 2}}));

    // Resets the whole record, including conn_id, which therefore has to be set again.
    stats = {};
    stats.conn_id = 5;
    stats.horn = 1;
    stats.blinkers = 20;
    stats.headlights = stats.stoplights = stats.rearlights = -50;
    play.OnTruckStats(stats);
    // The list was not cleared in between, so it still opens with the headlights call. Blinkers 20
    // arrives at the truck as hazards on.
    EXPECT_EQ(calls_[5], (std::vector<Call>{{"Headlights", 2}, {"Horn", 1}, {"Hazards", 1}}));
    stats.conn_id = Stranger;
    play.OnTruckStats(stats);
    // Uses count, because calls_[Stranger] would itself create the entry it is looking for.
    EXPECT_EQ(calls_.count(Stranger), 0u);
}

TEST_F(ServerPlayTest, ALeavingPlayerTakesTruckTrailerLabelIconAndRowAlong)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    Player* bo = Spawn(5, 3, "Bo");
    // A second player, so the test can see that only Bo's things go and that Cy keeps his own row.
    ASSERT_NE(Spawn(6, 2, "Cy"), nullptr);
    ASSERT_NE(bo, nullptr);
    TrailerMessage trailer;
    trailer.conn_id = 5;
    trailer.spawn_destroy = 1;
    trailer.trailer_id = 4;
    play.OnTrailer(trailer);
    // The Refs here and below go null when their objects are destroyed, so they can be tested
    // after Bo is gone; plain pointers could not.
    Ref<TrailerMultiplayer> towed = bo->veh_mp->trailer;
    ASSERT_TRUE(towed);
    Ref<SceneObject> icon = bo->veh_mp->my_minimap_icon;
    Ref<SceneObject> label = bo->name_label;
    Ref<UIPlayer> row = bo->ui_player;
    Ref<Player> kept(bo);
    ASSERT_TRUE(icon && label && row);

    play.OnPlayerDespawned(Stranger);
    play.OnPlayerDespawned(static_cast<uint32_t>(play.network_id));
    // Pumped before checking, so a removal put off to the end of the frame would also be noticed.
    pump_.Pump();
    EXPECT_EQ(play.players.size(), 2u) << "absent and own ids change nothing";
    EXPECT_TRUE(kept);

    popup_->txt_popup->text.clear();
    play.OnPlayerDespawned(5);
    pump_.Pump();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(towed);
    EXPECT_FALSE(icon);
    EXPECT_FALSE(label);
    EXPECT_FALSE(row);
    ASSERT_EQ(play.players.size(), 1u);
    EXPECT_EQ(play.players[0]->username, "Cy");
    ASSERT_EQ(play.uiplayers.size(), 1u);
    // The remaining row must point at the remaining player, which would fail if the two lists had
    // lost different entries.
    EXPECT_EQ(play.uiplayers[0]->player.Get(), play.players[0].Get());
    EXPECT_EQ(PopupText(), "Bo disconnected!");
    EXPECT_EQ(PopupColor(), Color::red);
}

TEST_F(ServerPlayTest, ALostConnectionOnlyPopsUpAndLeavesTheTrucks)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    ASSERT_NE(Spawn(5), nullptr);
    // Stops the server itself, so the loss comes from the other side and not from a Disconnect
    // call of the player's own.
    server_->Stop();
    ASSERT_TRUE(pump_.PumpUntil([&] { return !play.Connected(); }));
    // One frame more, in case the loss is noticed before its handler has shown the popup.
    pump_.Pump();
    EXPECT_EQ(PopupText(), "You have been disconnected");
    EXPECT_EQ(PopupColor(), Color::red);
    EXPECT_EQ(play.players.size(), 1u);
    EXPECT_TRUE(play.players[0]);
}

TEST_F(ServerPlayTest, TuningDressesTheSendersTruckWithAllFourteenValues)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    ASSERT_NE(Spawn(5), nullptr);
    calls_.clear();
    TruckTuningMessage tuning;
    tuning.conn_id = 5;
    tuning.antenna_id = 1;
    tuning.paint_id = 7;
    tuning.nameplate_id = "BO 1";
    tuning.small_flag_id = 3;
    play.OnTruckTuning(tuning);
    ASSERT_FALSE(calls_[5].empty());
    // Looks at the first call alone, so the tuning may set off further calls on the truck without
    // breaking the test.
    EXPECT_EQ(calls_[5].front(), (Call{"SetTuning", 1}));
    const VehicleMultiplayer& truck = *play.PlayerOf(5)->veh_mp;
    EXPECT_EQ(truck.paint_id, 7);
    EXPECT_EQ(truck.nameplate_id, "BO 1");
    EXPECT_EQ(truck.small_flag_id, 3);
}

TEST_F(ServerPlayTest, TrailerChangesSpawnAndDestroyTrailersZeroToTen)
{
    struct Case {
        const char* name;
        int spawn_destroy;
        int trailer_id;
        bool hadTrailer;
        const char* shown; // the trailer afterwards, none for no trailer
    };
    // A 1 spawns only when there is no trailer yet. An id above 10 falls back to trailer0, so 20
    // gives "trailer0", while a negative id makes nothing. A -1 removes the trailer, and any other
    // value, such as the 7 here, leaves things as they are.
    const std::vector<Case> cases = {
        {"1 and no trailer", 1, 4, false, "trailer4"},
        {"1 with a trailer already", 1, 6, true, "trailer2"},
        {"1 and id 20", 1, 20, false, "trailer0"},
        {"1 and a negative id", 1, -3, false, nullptr},
        {"-1", -1, 0, true, nullptr},
        {"7", 7, 3, true, "trailer2"},
    };
    Open();
    Multiplayer_Gameplay& play = Joined();
    VehicleMultiplayer& truck = *Spawn(5)->veh_mp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings every case to a known start: no trailer, or trailer 2. A result of "trailer2"
        // therefore means that the old one was kept.
        truck.DestroyTrailer();
        if (c.hadTrailer) truck.SpawnTrailer(2);
        TrailerMessage change;
        change.conn_id = 5;
        change.spawn_destroy = c.spawn_destroy;
        change.trailer_id = c.trailer_id;
        play.OnTrailer(change);
        if (!c.shown) {
            EXPECT_FALSE(truck.trailer);
            continue;
        }
        ASSERT_TRUE(truck.trailer);
        EXPECT_TRUE(truck.trailer->Owner().name.starts_with(c.shown)) << truck.trailer->Owner().name;
    }
}

TEST_F(ServerPlayTest, ATrailerPoseTurnsTheSendersTrailer)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    VehicleMultiplayer& truck = *Spawn(5)->veh_mp;
    TrailerHandlerMessage pose;
    pose.conn_id = 5;
    pose.position = {3, 0, 9};
    pose.rotation = {0, 45, 0};
    play.OnTrailerHandler(pose); // no trailer yet: nothing
    truck.SpawnTrailer(1);
    ASSERT_TRUE(truck.trailer);
    play.OnTrailerHandler(pose);
    EXPECT_EQ(truck.trailer->syncPosition, (Vector3{3, 0, 9}));
    const Quaternion expected = Quaternion::FromEuler(0, 45, 0);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(truck.trailer->syncRotation, expected)), 1, 1e-5);
    pose.position = {std::numeric_limits<float>::infinity(), 0, 0};
    play.OnTrailerHandler(pose);
    EXPECT_EQ(truck.trailer->syncPosition, (Vector3{3, 0, 9})) << "no place: dropped";
}

TEST_F(ServerPlayTest, ChatFromAKnownPlayerShowsWithHisNameAndNoMarkup)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    ASSERT_NE(Spawn(5, 3, "Bo"), nullptr);
    main_->chat_textarea->Clear();
    ChatMessage line;
    line.conn_id = 5;
    // The markup opens and closes inside the text, so stripping must keep what follows it: "hi
    // all", not just "hi".
    line.chat_message = "[F63A3A]hi[-] all";
    play.OnChat(line);
    // The same line from an id with no player; the single entry expected below shows that it was
    // dropped.
    line.conn_id = Stranger;
    play.OnChat(line);
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"Bo: hi all"}));
}

TEST_F(ServerPlayTest, TheServersTimeSetsTheSkyAndItsWeatherTheWeather)
{
    struct Case {
        int hours, mins, weather;
        float hour;       // the sky's afterwards (it starts at 12)
        int storedWeather; // starts at 0
    };
    // Time and weather are judged separately. 6:45 becomes 6 + 45/60 = 6.75. Hour 25 and minute 60
    // are refused and leave the sky at 12, but the weather sent with them is still taken. With
    // 8:00 and weather 9 it is the other way round: the hour is set and the weather stays.
    const std::vector<Case> cases = {
        {6, 45, 2, 6.75f, 2},
        {25, 0, 1, 12, 1},
        {7, 60, 0, 12, 0},
        {8, 0, 9, 8, 0},
    };
    Open();
    Multiplayer_Gameplay& play = Joined();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.mins) + " weather " + std::to_string(c.weather));
        sky_->hour = 12;
        Level::SetWeather(0);
        main_->weather = 0;
        // Dust is a kind that none of the ids 0 to 5 leads to, so any accepted weather changes it.
        // This also shows that id 0 was applied, which the stored value cannot, as it starts at 0.
        sky_->SetWeather(SkyController::CloudsNone, SkyController::WeatherDust);
        TimeWeatherMessage world;
        world.hours = c.hours;
        world.mins = c.mins;
        world.weather = c.weather;
        play.OnTimeWeather(world);
        EXPECT_FLOAT_EQ(sky_->hour, c.hour);
        EXPECT_EQ(Level::GetWeather(), c.storedWeather);
        EXPECT_EQ(main_->weather, c.storedWeather);
        const bool applied = c.weather >= 0 && c.weather <= 5;
        EXPECT_EQ(sky_->weatherKind != SkyController::WeatherDust, applied) << "the sky takes only a weather id";
    }
}

TEST_F(ServerPlayTest, AChangedTruckTakesOverTheTrailerRowAndPlace)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    // Bo joins between two others and so has index 1. A replacement added at the end of the list
    // would be noticed.
    ASSERT_NE(Spawn(4, 1, "Al"), nullptr);
    Player* bo = Spawn(5, 3, "Bo");
    ASSERT_NE(Spawn(6, 2, "Cy"), nullptr);
    ASSERT_NE(bo, nullptr);
    // Moved away from where he spawned, so the new truck must take the old one's current place and
    // not the spawn message's.
    bo->veh_mp->Owner().transform().SetPositionAndRotation({30, 1, 40}, Quaternion::FromEuler(0, 120, 0));
    bo->veh_mp->SpawnTrailer(3);
    Ref<TrailerMultiplayer> trailer = bo->veh_mp->trailer;
    Ref<UIPlayer> row = bo->ui_player;
    Ref<SceneObject> oldTruck(&bo->Owner());
    Ref<SceneObject> oldIcon = bo->veh_mp->my_minimap_icon;
    Ref<SceneObject> oldLabel = bo->name_label;
    ASSERT_TRUE(trailer && row && oldIcon && oldLabel);

    struct Case {
        int new_truck_id;
        const char* model;
    };
    // Two changes in a row, the second starting from the truck that the first one made. Id 45 has
    // no model and gets truck0, while the record keeps 45.
    for (const Case& c : std::vector<Case>{{12, "truck12"}, {45, "truck0"}}) {
        SCOPED_TRACE(c.new_truck_id);
        ChangeTruckMessage change;
        change.conn_id = 5;
        change.new_truck_id = c.new_truck_id;
        play.OnChangeTruck(change);
        // Gives the old truck, icon and label a frame to disappear.
        pump_.Pump();
        EXPECT_FALSE(oldTruck);
        EXPECT_FALSE(oldIcon);
        EXPECT_FALSE(oldLabel);
        ASSERT_EQ(play.players.size(), 3u);
        Player* now = play.players[1].Get();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now, play.PlayerOf(5)) << "in the old one's place";
        EXPECT_TRUE(now->Owner().name.starts_with(c.model)) << now->Owner().name;
        EXPECT_EQ(now->truck_id, static_cast<uint32_t>(c.new_truck_id));
        EXPECT_EQ(now->username, "Bo");
        EXPECT_EQ(now->xp, 20);
        EXPECT_EQ(now->money, 1500);
        EXPECT_EQ(now->fb_id, "fb-bo");
        EXPECT_EQ(now->Owner().transform().Position(), (Vector3{30, 1, 40}));
        EXPECT_NEAR(now->Owner().transform().EulerAngles().y, 120, 1e-3);
        ASSERT_TRUE(now->veh_mp);
        EXPECT_EQ(now->veh_mp->trailer.Get(), trailer.Get()) << "the trailer goes over";
        ASSERT_TRUE(trailer);
        // The link has to be turned round on both sides; a trailer still naming the old truck
        // would be left with nothing to follow.
        EXPECT_EQ(trailer->veh_mp.Get(), now->veh_mp.Get());
        EXPECT_EQ(now->ui_player.Get(), row.Get());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->player.Get(), now);
        ASSERT_TRUE(now->veh_mp->hud_text);
        EXPECT_EQ(now->veh_mp->hud_text->text, "Bo");
        EXPECT_EQ(now->veh_mp->hud_text->fontSize, 12);
        EXPECT_TRUE(now->veh_mp->my_minimap_icon);
        // Points the watches at the truck just made, so the next round checks that this one goes
        // in turn. The trailer and row are not renewed, as the same two objects must last through
        // both changes.
        oldTruck = &now->Owner();
        oldIcon = now->veh_mp->my_minimap_icon;
        oldLabel = now->name_label;
    }
    // The trailer sits on the new truck's hitch once the trailer has been pinned.
    for (int i = 0; i < 3; ++i) pump_.Pump();
    VehicleMultiplayer& truck = *play.PlayerOf(5)->veh_mp;
    ASSERT_TRUE(truck.trailer_attach);
    // Half a unit of slack, as the trailer follows the hitch and is not set to it exactly.
    EXPECT_LT((trailer->Owner().transform().Position() - truck.trailer_attach->transform().Position()).Magnitude(), 0.5f);
}

TEST_F(ServerPlayTest, AStatsUpdateShowsBareNumbersInTheSendersRow)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    Player* bo = Spawn(5);
    ASSERT_NE(Spawn(6, 2, "Cy"), nullptr);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->ui_player->val_money->text, "1500 €");
    StatsUpdateMessage stats;
    stats.conn_id = 5;
    stats.xp = 900;
    stats.money = 12345;
    stats.fb_id = "fb-new";
    play.OnStatsUpdate(stats);
    // Bare numbers, unlike the "1500 €" from the spawn: the update writes the value without its
    // unit.
    EXPECT_EQ(bo->ui_player->val_money->text, "12345");
    EXPECT_EQ(bo->ui_player->val_xp->text, "900");
    EXPECT_EQ(bo->fb_id, "fb-new");
    // Cy got the same money and fb_id from Spawn, so an update applied to the wrong player would
    // show here.
    const Player& cy = *play.PlayerOf(6);
    EXPECT_EQ(cy.ui_player->val_money->text, "1500 €") << "another's row stays";
    EXPECT_EQ(cy.fb_id, "fb-bo");
}

// --- senders nothing in the game calls yet

TEST_F(ServerPlayTest, TheOtherSendersCarryTheirValuesAndTheStoredOnes)
{
    Open();
    Multiplayer_Gameplay& play = Joined();
    // Stored after the set-up, so the messages below must read the values when they are sent and
    // not reuse those from the start of the drive.
    Level::SetVehicle(9);
    Level::SetTotalXP(77);
    Level::SetMoney(880);
    Level::SetFBUserID("fb-9");
    play.SendTruckStats(1, -50, 2, -50, 0);
    play.SendTrailer(1, 6);
    play.SendChangeTruck();
    play.SendStatsUpdate();
    // Waits for the message sent last; the three sent before it are expected to be there by then.
    ASSERT_TRUE(pump_.PumpUntil([&] { return ana_->Count(Types::msg_statsupdate) > 0; }));
    const uint32_t own = static_cast<uint32_t>(play.network_id);
    TruckStatsMessage stats;
    ASSERT_TRUE(ana_->Read(Types::msg_truck_stats, 0, stats));
    EXPECT_EQ(stats.conn_id, own) << "stamped by the server";
    EXPECT_EQ(stats.horn, 1);
    // The no-change value travels as it is; it is the receiver that leaves the blinkers alone.
    EXPECT_EQ(stats.blinkers, -50);
    EXPECT_EQ(stats.headlights, 2);
    EXPECT_EQ(stats.rearlights, 0);
    TrailerMessage trailer;
    ASSERT_TRUE(ana_->Read(Types::msg_trailer, 0, trailer));
    EXPECT_EQ(trailer.spawn_destroy, 1);
    EXPECT_EQ(trailer.trailer_id, 6);
    ChangeTruckMessage change;
    ASSERT_TRUE(ana_->Read(Types::msg_changetruck, 0, change));
    EXPECT_EQ(change.new_truck_id, 9);
    StatsUpdateMessage update;
    ASSERT_TRUE(ana_->Read(Types::msg_statsupdate, 0, update));
    EXPECT_EQ(update.xp, 77);
    EXPECT_EQ(update.money, 880);
    EXPECT_EQ(update.fb_id, "fb-9");

    play.Disconnect();
    EXPECT_FALSE(play.Connected());
    play.SendStatsUpdate(); // nothing to send on: no log of a failed send either
}

} // namespace
