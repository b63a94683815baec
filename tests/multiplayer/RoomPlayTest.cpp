// The room-play controller of the drive: what it sends, how it handles what the others send, the
// room's next job and the chat, against the real relay with a scripted member in the room.
#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/rooms/RoomService.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "tests/support/ScriptedRoomMembers.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;

// Degrees between two rotations.
float AngleBetween(Quaternion a, Quaternion b)
{
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; otherwise two equal rotations could come out 360 degrees apart.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot product is the cosine of half the angle. For a quarter turn it is 0.7071, whose arc
    // cosine 0.7854 doubled and turned into degrees gives 90. Rounding can push the dot of equal
    // rotations just above 1, where acos returns NaN, hence the min.
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.2957795f;
}

// One call on a remote truck as VehicleMultiplayer::callObserver reports it, the call's name with
// its value. The defaulted comparison lets a test compare a whole list of calls, order included.
struct Call {
    std::string what;
    int value = 0;
    bool operator==(const Call&) const = default;
};

// A drive in a room, built by hand: the controller on a live object, the scene controller, the
// truck and the cities as plain records (no hooks run on them), the host's room client in a room
// of its own making and one scripted member, Ana, in it.
class RoomPlayTest : public ::testing::Test {
protected:
    static constexpr int Stranger = 77; // a member id with no remote truck

    ~RoomPlayTest() override
    {
        // The drive is taken down first, while the content roots and settings it was opened with
        // still stand. The lines after it put back process-wide state, which would otherwise leak
        // into the next test.
        Close();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    void Close()
    {
        // The observer holds this fixture and writes to calls_, so it is unhooked before anything
        // is destroyed. The engine goes last, after the detached objects. Nothing here minds an
        // empty fixture, which lets Open begin with Close and the destructor repeat it. Afterwards
        // main_, room_ and ana_ must not be used until Open has set them again.
        VehicleMultiplayer::callObserver = nullptr;
        calls_.clear();
        members_.clear();
        server_.reset();
        details_.clear();
        engine_.reset();
    }

    void Open(float frameDelta = 1.0f / 60.0f)
    {
        // A test may open several drives in a row, one for each of its cases. Starting from Close
        // gives every drive a new relay, a new engine and an empty list of calls.
        Close();
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        // These statics are the room's job, and the tests expect the same numbers back: cargo 4
        // from city 1 to city 2 for 7000. A test that wants other Level values has to set them
        // after Open, since the reset above wipes earlier ones.
        Level::multiplayer = 1;
        Level::cargo_id = 4, Level::from_city = 1, Level::dest_city = 2, Level::reward = 7000;
        EngineOptions options;
        // The step of the frame clock is fixed, so the timing tests can count frames instead of
        // measuring real time.
        options.frameDelta = frameDelta;
        engine_ = std::make_unique<Engine>(options);
        server_ = std::make_unique<RoomServerProcess>();
        ASSERT_NE(server_->Port(), 0) << "the relay did not start";

        RoomClient& host = Client();
        host.SetAutoJoinLobby(false);
        host.SetNickName("Host");
        host.Connect({"127.0.0.1", server_->Port()}, RoomWorld::AppId, RoomWorld::Version);
        // Connecting and entering the room are not finished when the calls return; frames have to
        // run before the client reports them done, so each step is awaited before the next is
        // begun.
        ASSERT_TRUE(PumpUntil([&] { return host.IsConnected(); }));
        ASSERT_TRUE(host.CreateRoom("ROOM_1", true, 8));
        ASSERT_TRUE(PumpUntil([&] { return host.InRoom(); }));

        main_ = &Detail("Main").AddComponent<MainGameplay>();
        // Unlike the scene controller above, this one sits on a live object, so its hooks run in
        // every frame pumped. That is how poses go out in the tests without a call to send them.
        room_ = &SceneObject::Create("Multiplayer").AddComponent<Gameplay_GPGS>();
        // Set before Join, because Join pumps frames and the controller already runs in them.
        room_->main = main_;
        // Ana enters after the controller exists, so her joining is what makes it send her the
        // room's job. Tests that count events must allow for that first 50.
        ana_ = Join("Ana");
        ASSERT_NE(ana_, nullptr);
        // Calls are filed under the truck's participant_id, which is the id of the member whose
        // spawn made it, so a test can look up what one sender's events caused.
        VehicleMultiplayer::callObserver = [this](const VehicleMultiplayer& truck, std::string_view what, int value) {
            calls_[truck.participant_id].push_back({std::string(what), value});
        };
    }

    // The host plays through the engine's own client, the one the room service hands out, and not
    // through a client of the fixture's.
    static RoomClient& Client() { return RoomService::Current().Client(); }

    // An object outside every scene: its components run no hooks.
    SceneObject& Detail(const std::string& name)
    {
        // The fixture owns the object through details_. The reference stays good when the vector
        // grows, since the vector moves the pointers and not the objects, and it ends with Close.
        details_.push_back(SceneObject::CreateDetached(name));
        return *details_.back();
    }

    // Connects a scripted member and brings it into the host's room. Returns null if either step
    // outlasts its wait. The member is stored behind a unique_ptr, so the returned pointer
    // survives later joins.
    ScriptedMember* Join(const std::string& nick)
    {
        members_.push_back(std::make_unique<ScriptedMember>(nick));
        ScriptedMember& member = *members_.back();
        member.client.Connect({"127.0.0.1", server_->Port()}, RoomWorld::AppId, RoomWorld::Version);
        if (!PumpUntil([&] { return member.client.IsConnected(); })) return nullptr;
        member.client.JoinRoom("ROOM_1");
        if (!PumpUntil([&] { return member.client.InRoom(); })) return nullptr;
        return &member;
    }

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        // The limit is real time and not the frame clock, since the relay is another process and
        // takes its own time. The condition is tested before the first frame, so one that already
        // holds costs no frame, and a false return means the limit ran out.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump();
        }
        return true;
    }
    void PumpFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) Pump();
    }
    void Pump()
    {
        // One frame, then a short sleep that leaves the relay process some time to work before the
        // next frame.
        engine_->RunFrame();
        std::this_thread::sleep_for(300us);
    }

    // What a member has received under a code so far.
    static std::vector<Bytes> Received(const ScriptedMember& member, uint8_t code)
    {
        // The payloads are copied in order of arrival, so [0] is the first and back() the latest.
        // The result is a snapshot and has to be asked for again once more frames have run.
        std::vector<Bytes> payloads;
        for (const SeenEvent& event : member.events) {
            if (event.code == code) payloads.push_back(event.payload);
        }
        return payloads;
    }
    // Waits until the member has heard a 100 sent after everything before it: the connection
    // keeps order, so whatever else was sent has arrived too.
    void Settle(ScriptedMember& member)
    {
        ChatGPGS marker;
        marker.msg_text = "settle";
        // Counted before the marker is sent, so that a 100 from an earlier Settle or a chat line
        // does not end the wait too soon.
        const size_t before = Received(member, 100).size();
        RoomEventRecord<100>::Record stamped = marker;
        stamped.msg_id = 100;
        // Raised on the client directly and not through SendChatMsg, so the host's chat history
        // stays as it was. The member does keep the marker, so every Settle adds one 100 to what
        // it has received.
        ASSERT_TRUE(Client().RaiseEvent(100, stamped.Serialize(), true));
        ASSERT_TRUE(PumpUntil([&] { return Received(member, 100).size() > before; }));
    }

    // The player's truck: a plain record with a controller, standing at a place.
    Vehicle& Truck(Vector3 position = {10, 0.5f, -20}, Vector3 euler = {0, 30, 0})
    {
        SceneObject& object = Detail("Truck3");
        object.transform().SetPositionAndRotation(position, Quaternion::FromEuler(euler));
        Vehicle& truck = object.AddComponent<Vehicle>();
        VehicleController& controller = object.AddComponent<VehicleController>();
        SceneObject& hitch = Detail("trailer_attach");
        // The hitch is placed by a plain offset that does not turn with the truck: the default
        // position (10, 0.5, -20) puts it at (10, 1.7, -24) whatever the angles are.
        hitch.transform().SetPosition(position + Vector3{0, 1.2f, -4});
        truck.trailer_attach = &hitch;
        // The controller finds the truck and its speed through main_. A test that never calls
        // Truck therefore runs a drive without one, and no pose goes out.
        main_->vehicle = &truck;
        main_->vController = &controller;
        return truck;
    }

    // Spawns a remote truck for a member, as its 51 does.
    VehicleMultiplayer* Spawn(int sender, int truckId = 3, int cargo = 2, const std::string& name = "Bo")
    {
        SpawnGPGS spawn;
        // The record says 50 although the event's code is 51, just as the drive's own announcement
        // does.
        spawn.msg_id = 50;
        spawn.veh_id = truckId;
        spawn.cargo_id = cargo;
        spawn.username = name;
        // Handed straight to the controller, so the sender can be any number and need not be a
        // member of the relay's room. The result is the sender's truck: the earlier one if it had
        // one, or null if the event was not taken.
        room_->OnRoomEvent(51, spawn.Serialize(), sender);
        return room_->PlayerOf(sender);
    }

    template <class Record> void Deliver(uint8_t code, const Record& record, int sender)
    {
        // Skips the relay, so the effect can be checked on the next line without pumping. The
        // record goes as the test filled it; no msg_id is stamped on the way.
        room_->OnRoomEvent(code, record.Serialize(), sender);
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RoomServerProcess> server_;
    std::vector<std::unique_ptr<ScriptedMember>> members_;
    std::vector<std::unique_ptr<SceneObject>> details_;
    // None of these three pointers owns anything: main_ lives on an object in details_, room_ on
    // one in the engine's scene and ana_ in members_.
    MainGameplay* main_ = nullptr;
    Gameplay_GPGS* room_ = nullptr;
    ScriptedMember* ana_ = nullptr;
    // Looking up an id that has no calls yet adds an empty list, so a check such as
    // calls_[Stranger].empty() holds when nothing was reported for it.
    std::map<int, std::vector<Call>> calls_;
};

// --- sending

TEST_F(RoomPlayTest, TheDriveAnnouncesItsTruckAndAsksForTheOthers)
{
    Open();
    Level::SetVehicle(12);
    // Sends the 51 that announces the truck and then the 58 that asks for the others. From here on
    // the controller also takes in what the members send.
    room_->SetupPlayers(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ana_->events.size() >= 3; }));
    // Ana's joining brought the room job first.
    ASSERT_EQ(ana_->events[0].code, 50);
    ASSERT_EQ(ana_->events[1].code, 51);
    const auto spawn = SpawnGPGS::Deserialize(ana_->events[1].payload);
    ASSERT_TRUE(spawn);
    // The spawn carries 50 here, the same number as a room job, so a receiver has to go by the
    // event's code and not by this field.
    EXPECT_EQ(spawn->msg_id, 50);
    EXPECT_EQ(spawn->veh_id, 12);
    EXPECT_EQ(spawn->cargo_id, 4);
    EXPECT_EQ(spawn->username, "Host");
    EXPECT_EQ(ana_->events[2].code, 58);
    EXPECT_EQ(ana_->events[2].payload, (Bytes{0}));
    EXPECT_EQ(ana_->events[1].sender, Client().LocalMemberId());
}

TEST_F(RoomPlayTest, APlayerWhoJoinsGetsTheRoomJob)
{
    Open();
    // The test asks for nothing itself: Ana's entry during Open is enough to have the job sent,
    // even before SetupPlayers has been called.
    ASSERT_TRUE(PumpUntil([&] { return !Received(*ana_, 50).empty(); }));
    const auto job = SpawnPointMessage::Deserialize(Received(*ana_, 50)[0]);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->msg_id, 50);
    EXPECT_EQ(job->cargo, 4);
    EXPECT_EQ(job->from_city, 1);
    EXPECT_EQ(job->dest_city, 2);
    EXPECT_EQ(job->reward, 7000);
}

TEST_F(RoomPlayTest, PosesGoOutMoreThanAQuarterSecondApartOnTheFrameClock)
{
    struct Case {
        float frame;
        std::vector<bool> sends; // per frame, from the first send on
    };
    // With frames of 0.1 s the gaps since the last send are 0.1, 0.2 and 0.3, and the third is the
    // first above a quarter second, so every third frame sends. With frames of 0.3 s one frame is
    // already enough.
    const std::vector<Case> cases = {
        {0.1f, {true, false, false, true, false, false, true}},
        {0.3f, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Open(c.frame);
        Truck();
        while (Clock::Time() < 1) Pump(); // a drive starts long after the clock's zero
        // Poses start with this flag. It is raised with the clock past 1, so the first frame finds
        // the last send long enough ago and sends at once.
        main_->go = true;
        Pump();
        ASSERT_EQ(room_->last_time_sent, Clock::Time()) << "the first frame of the drive sends";
        std::vector<bool> sends = {true};
        while (sends.size() < c.sends.size()) {
            // A send shows as a change of last_time_sent, so the pattern is read off frame by
            // frame without waiting for the relay.
            const float before = room_->last_time_sent;
            engine_->RunFrame();
            sends.push_back(room_->last_time_sent != before);
        }
        EXPECT_EQ(sends, c.sends);
        const size_t sent = static_cast<size_t>(std::count(sends.begin(), sends.end(), true));
        main_->go = false; // the frames that wait for the relay send no more
        Settle(*ana_);
        // The relay's side of the same count: three poses for the first case and four for the
        // second, the opening one included.
        EXPECT_EQ(Received(*ana_, 52).size(), sent);
        EXPECT_TRUE(Received(*ana_, 54).empty()) << "no trailer is coupled";
    }
}

TEST_F(RoomPlayTest, APoseCarriesTheTrucksPlaceAnglesAndSpeedThenItsCoupledTrailers)
{
    Open();
    Vehicle& truck = Truck({12.5f, 0.25f, -300}, {0, 90, 0});
    main_->vController->vehicleSpeed = 49.9f;
    SceneObject& trailerObject = Detail("trailer");
    trailerObject.transform().SetPositionAndRotation({12.5f, 0.5f, -310}, Quaternion::FromEuler(0, 80, 0));
    Trailer& trailer = trailerObject.AddComponent<Trailer>();
    // The truck knows the trailer, but the trailer's own vehicle is still unset. That is the state
    // of a trailer waiting at the hitch.
    truck.trailer = &trailerObject;
    // One frame of the running drive, then none while the relay is awaited.
    const auto sendOnce = [this] {
        // Moving the last send a full second back ends the quarter-second wait, so the single
        // frame below is sure to send. The flag drops again before Settle, whose frames would
        // otherwise send more poses and spoil the counts.
        room_->last_time_sent = Clock::Time() - 1;
        main_->go = true;
        Pump();
        main_->go = false;
        Settle(*ana_);
    };

    // Waiting at the hitch, the trailer is not the truck's yet.
    sendOnce();
    ASSERT_EQ(Received(*ana_, 52).size(), 1u);
    EXPECT_TRUE(Received(*ana_, 54).empty());
    const auto pose = VehicleHandlerGPGS::Deserialize(Received(*ana_, 52)[0]);
    ASSERT_TRUE(pose);
    EXPECT_EQ(pose->msg_id, 52);
    EXPECT_EQ(pose->positionX, 12.5f);
    EXPECT_EQ(pose->positionY, 0.25f);
    EXPECT_EQ(pose->positionZ, -300.0f);
    EXPECT_NEAR(pose->rotationY, 90, 1e-3);
    // The speed travels as a whole number with its fraction cut off: 49.9 goes out as 49, not 50.
    EXPECT_EQ(pose->speed, 49);

    // This link back to the truck is what makes the trailer coupled, and from now on its pose goes
    // out too.
    trailer.vehicle = &truck;
    main_->vController->vehicleSpeed = -3.7f;
    sendOnce();
    ASSERT_EQ(Received(*ana_, 52).size(), 2u);
    ASSERT_EQ(Received(*ana_, 54).size(), 1u);
    // The trailer's pose follows its truck's.
    size_t posePlace = 0, trailerPlace = 0;
    // Both places end at the last event of their code, so the earlier lone pose does not matter:
    // what is compared is the second pose and the one trailer pose.
    for (size_t i = 0; i < ana_->events.size(); ++i) {
        if (ana_->events[i].code == 52) posePlace = i;
        if (ana_->events[i].code == 54) trailerPlace = i;
    }
    EXPECT_EQ(trailerPlace, posePlace + 1);
    const auto trailerPose = TrailerHandlerGPGS::Deserialize(Received(*ana_, 54)[0]);
    ASSERT_TRUE(trailerPose);
    EXPECT_EQ(trailerPose->msg_id, 54);
    EXPECT_EQ(trailerPose->positionZ, -310.0f);
    EXPECT_NEAR(trailerPose->rotationY, 80, 1e-3);
    // The trailer's record takes its truck's speed, and the cut is toward zero when reversing as
    // well: -3.7 becomes -3 and not -4.
    EXPECT_EQ(trailerPose->speed, -3);
}

TEST_F(RoomPlayTest, NoPoseGoesOutInConvoyPlayBeforeTheDriveRunsOrWithoutATruck)
{
    // Each case breaks one condition and keeps the other two, so a silent drive can be put down to
    // that one.
    struct Case {
        const char* what;
        int mode;
        bool go, truck;
    };
    for (const Case& c : {Case{"convoy play", 2, true, true}, Case{"drive not running", 1, false, true},
                          Case{"no truck", 1, true, false}}) {
        SCOPED_TRACE(c.what);
        Open();
        // Set after Open, which puts the mode back to 1.
        Level::multiplayer = c.mode;
        if (c.truck) Truck();
        main_->go = c.go;
        // Forty frames of a sixtieth are about 0.67 s, well over two quarter-second gaps, so a
        // drive that was allowed to send would have done so by now.
        for (int frame = 0; frame < 40; ++frame) Pump();
        Settle(*ana_);
        EXPECT_TRUE(Received(*ana_, 52).empty());
        EXPECT_TRUE(Received(*ana_, 54).empty());
    }
}

TEST_F(RoomPlayTest, StatsAndTuningGoOutAsGivenWithTheStoredFlags)
{
    Open();
    Level::SetVehicle(5);
    // The flags are stored under vehicle 5, the one selected above. SendVehicleTuning is given no
    // flags and reads them from there.
    Level::SetVehicleSmallFlags(5, 3);
    room_->SendVehicleStats(-50, 1, -50, -50, -50);
    room_->SendVehicleTuning(1, 2, 3, 4, 5, 6, 7, 8, 9, 14, "TRUCK 5");
    // Stored between the two sends, so the first record shows a truck with a small flag alone and
    // the second one with both.
    Level::SetVehicleBigFlags(5, 11);
    room_->SendVehicleTuning(-1, -1, -1, -1, -1, -1, -1, 0, 0, 0, "-1");
    Settle(*ana_);
    ASSERT_EQ(Received(*ana_, 53).size(), 1u);
    // Seven little-endian integers of four bytes: 0x35 is 53, the record's id, CE FF FF FF is -50,
    // and the 01 is the one value passed that differs from -50. The last integer stays 0.
    EXPECT_EQ(Received(*ana_, 53)[0], (Bytes{0x35, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF,
                                             0xCE, 0xFF, 0xFF, 0xFF, 0xCE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    ASSERT_EQ(Received(*ana_, 55).size(), 2u);
    const auto small = VehicleTuningGPGS::Deserialize(Received(*ana_, 55)[0]);
    ASSERT_TRUE(small);
    // The last three values are the flags: small flag 3, big flag -1 because none is stored yet,
    // and the material taken from the small flag.
    const VehicleTuningGPGS expected{55, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, "TRUCK 5", 3, -1, 3};
    EXPECT_EQ(*small, expected);
    const auto both = VehicleTuningGPGS::Deserialize(Received(*ana_, 55)[1]);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->nameplate_id, "-1");
    EXPECT_EQ(both->small_flag_id, 3);
    EXPECT_EQ(both->big_flag_id, 11);
    EXPECT_EQ(both->flag_material_id, 11) << "the big flag's material when one is fitted";
}

// --- handling

TEST_F(RoomPlayTest, ASpawnCreatesOneNamedRemoteTruckPerMember)
{
    Open();
    SceneObject& hudParent = SceneObject::Create("Names");
    room_->hud_parent = &hudParent;
    room_->hud_template = Resources::Load<SceneObject>("Prefabs/mp_name_label");
    ASSERT_TRUE(room_->hud_template);
    // Without this call the spawns below would be ignored, since a drive takes no events before it
    // has announced its own truck. The label's parent and template are in place by then, ready for
    // the first spawn.
    room_->SetupPlayers(nullptr);

    VehicleMultiplayer* bo = Spawn(7, 3, 2, "[FF0000]Bo");
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->username, "Bo") << "a peer's markup is not shown";
    // A spawn record carries no position, so the truck stands at the origin until poses move it.
    EXPECT_EQ(bo->transform().Position(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(bo->Owner().name.starts_with("truck3")) << bo->Owner().name;
    EXPECT_EQ(calls_[7], (std::vector<Call>{{"SpawnTrailer", 2}}));
    ASSERT_TRUE(bo->hud_text);
    const ui::FloatingLabel& label = *bo->hud_text;
    EXPECT_EQ(label.text, "Bo");
    EXPECT_EQ(label.fontSize, 45);
    EXPECT_EQ(label.color, Color::white);
    ASSERT_TRUE(bo->hud_text_pos) << "the template carries the label's anchor";
    EXPECT_EQ(label.target.Get(), bo->hud_text_pos.Get());
    EXPECT_TRUE(label.Owner().ActiveInHierarchy());

    // Again from the same member (a reply to a 58): nothing new.
    EXPECT_EQ(Spawn(7, 9, 5, "Bo again"), bo);
    EXPECT_EQ(room_->players.size(), 1u);
    EXPECT_EQ(calls_[7].size(), 1u);

    struct Case {
        const char* what;
        int sender, truck, cargo;
        const char* shown;
        std::vector<Call> calls;
        const char* logged;
    };
    // An unknown truck number still gives the member a truck, truck0 in its place, while an
    // unknown cargo gives the truck asked for and no trailer. Truck 40 is within the range and 45
    // is not. Each case also leaves a log line naming the bad number.
    const std::vector<Case> cases = {
        {"truck 45", 8, 45, 1, "truck0", {{"SpawnTrailer", 1}}, "truck 45"},
        {"truck -1", 9, -1, 1, "truck0", {{"SpawnTrailer", 1}}, "truck -1"},
        {"cargo 25", 10, 40, 25, "truck40", {}, "cargo 25"},
        {"cargo -1", 11, 6, -1, "truck6", {}, "cargo -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedLogCapture log;
        VehicleMultiplayer* truck = Spawn(c.sender, c.truck, c.cargo);
        ASSERT_NE(truck, nullptr);
        EXPECT_TRUE(truck->Owner().name.starts_with(c.shown)) << truck->Owner().name;
        EXPECT_EQ(calls_[c.sender], c.calls);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
    // Bo and the four cases above: a bad number in a spawn does not cost the member its place
    // among the players.
    EXPECT_EQ(room_->players.size(), 5u);
}

TEST_F(RoomPlayTest, APoseMovesTheTargetOfTheSendersTruckOnlyWhenItIsAPlace)
{
    Open();
    room_->SetupPlayers(nullptr);
    VehicleMultiplayer* bo = Spawn(7);
    ASSERT_NE(bo, nullptr);
    // The truck's place, its old target and the time of its last pose are all set by hand and all
    // differ, so the checks can tell which one ended up in which field.
    bo->transform().SetPosition({1, 2, 3});
    bo->syncPosition = {5, 0, 5};
    bo->lastSynchronizationTime = Clock::Time() - 0.25f;
    VehicleHandlerGPGS pose;
    pose.positionX = 100, pose.positionY = 1, pose.positionZ = -50;
    pose.rotationY = 90;
    pose.speed = 42;
    Deliver(52, pose, 7);
    EXPECT_EQ(bo->syncTime, 0);
    // The time since the previous pose, 0.25 s as set above, becomes the span over which the truck
    // is moved.
    EXPECT_NEAR(bo->syncDelay, 0.25f, 1e-4);
    EXPECT_EQ(bo->lastSynchronizationTime, Clock::Time());
    EXPECT_EQ(bo->syncEndPosition, (Vector3{5, 0, 5})) << "the previous target, the velocity being zero";
    EXPECT_EQ(bo->syncStartPosition, (Vector3{1, 2, 3}));
    // The new place becomes the target, while the movement set up by this pose runs from where the
    // truck stands to the target before it.
    EXPECT_EQ(bo->syncPosition, (Vector3{100, 1, -50}));
    EXPECT_NEAR(AngleBetween(bo->syncRotation, Quaternion::FromEuler(0, 90, 0)), 0, 0.1);
    EXPECT_EQ(bo->syncSpeed, 42);

    struct Case {
        const char* what;
        Bytes payload;
        int sender;
    };
    // Each bad record is a copy of the good pose with a single field spoilt, so nothing but that
    // field can be the cause of the refusal.
    VehicleHandlerGPGS notANumber = pose;
    notANumber.positionX = NAN;
    VehicleHandlerGPGS infiniteTurn = pose;
    infiniteTurn.rotationY = INFINITY;
    VehicleHandlerGPGS farAway = pose;
    // Just past the limit of 100 km: the case goes one unit over it.
    farAway.positionZ = 100001;
    VehicleHandlerGPGS runaway = pose;
    runaway.velocityX = -INFINITY;
    const Bytes full = pose.Serialize();
    const std::vector<Case> cases = {
        {"60 bytes", Bytes(full.begin(), full.begin() + 60), 7},
        {"NaN position", notANumber.Serialize(), 7},
        {"infinite angle", infiniteTurn.Serialize(), 7},
        {"beyond 100 km", farAway.Serialize(), 7},
        {"infinite velocity", runaway.Serialize(), 7},
        {"no truck for the sender", full, Stranger},
    };
    const float before = bo->lastSynchronizationTime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A frame moves the clock on. Without it an accepted pose would store the same time as
        // before, and the check on lastSynchronizationTime could not notice it.
        Pump();
        room_->OnRoomEvent(52, c.payload, c.sender);
        EXPECT_EQ(bo->lastSynchronizationTime, before);
        EXPECT_EQ(bo->syncPosition, (Vector3{100, 1, -50}));
        EXPECT_EQ(bo->syncStartPosition, (Vector3{1, 2, 3}));
    }
}

TEST_F(RoomPlayTest, StatsReachTheSendersLampsAndHornFieldByField)
{
    Open();
    room_->SetupPlayers(nullptr);
    ASSERT_NE(Spawn(7), nullptr);
    // Builds a record with its five fields in the order of SendVehicleStats, where -50 stands for
    // a field that did not change.
    const auto stats = [](int horn, int blinkers, int headlights, int stoplights, int rearlights) {
        VehicleStatsGPGS record;
        record.msg_id = 53;
        record.horn = horn, record.blinkers = blinkers, record.headlights = headlights;
        record.stoplights = stoplights, record.rearlights = rearlights;
        return record;
    };
    struct Case {
        const char* what;
        VehicleStatsGPGS record;
        std::vector<Call> calls;
    };
    // The blinkers field serves two switches: -1, 0 and 1 are left, off and right, 10 and 20 turn
    // the hazards off and on, and other numbers are ignored. The last case shows that one record
    // can cause several calls, made in the order of its fields.
    const std::vector<Case> cases = {
        {"horn on", stats(1, -50, -50, -50, -50), {{"Horn", 1}}},
        {"horn off", stats(0, -50, -50, -50, -50), {{"Horn", 0}}},
        // A headlight change leaves a sounding horn alone.
        {"headlights only", stats(-50, -50, 2, -50, -50), {{"Headlights", 2}}},
        {"left", stats(-50, -1, -50, -50, -50), {{"TurnSignals", -1}}},
        {"off", stats(-50, 0, -50, -50, -50), {{"TurnSignals", 0}}},
        {"right", stats(-50, 1, -50, -50, -50), {{"TurnSignals", 1}}},
        {"hazards off", stats(-50, 10, -50, -50, -50), {{"Hazards", 0}}},
        {"hazards on", stats(-50, 20, -50, -50, -50), {{"Hazards", 1}}},
        {"blinkers 7", stats(-50, 7, -50, -50, -50), {}},
        {"blinkers -2", stats(-50, -2, -50, -50, -50), {}},
        {"blinkers 15", stats(-50, 15, -50, -50, -50), {}},
        {"brake lamps on", stats(-50, -50, -50, 1, -50), {{"StopLights", 1}}},
        {"brake lamps off", stats(-50, -50, -50, 0, -50), {{"StopLights", 0}}},
        {"reversing lamps", stats(-50, -50, -50, -50, 1), {{"RearLights", 1}}},
        {"all at once", stats(1, 20, 1, 1, 0),
         {{"Horn", 1}, {"Hazards", 1}, {"Headlights", 1}, {"StopLights", 1}, {"RearLights", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the trailer call recorded by the spawn and whatever the case before left, so the
        // comparison sees this record's calls alone.
        calls_.clear();
        Deliver(53, c.record, 7);
        EXPECT_EQ(calls_[7], c.calls);
        Deliver(53, c.record, Stranger);
        EXPECT_TRUE(calls_[Stranger].empty());
    }
    calls_.clear();
    const Bytes cut = stats(1, 1, 1, 1, 1).Serialize();
    // The whole record is 28 bytes, so this cut takes just the last integer and leaves the five
    // fields above complete. The record is dropped all the same and not applied in part.
    room_->OnRoomEvent(53, std::span(cut).first(24), 7);
    EXPECT_TRUE(calls_[7].empty()) << "a cut record changes nothing";
}

TEST_F(RoomPlayTest, TrailerPosesTuningAndTrailerChangesReachOnlyTheSendersTruck)
{
    Open();
    room_->SetupPlayers(nullptr);
    VehicleMultiplayer* bo = Spawn(7);
    ASSERT_NE(bo, nullptr);
    TrailerHandlerGPGS trailerPose;
    trailerPose.msg_id = 54;
    trailerPose.positionX = 3;
    trailerPose.rotationY = 45;
    // Without a trailer of its own, a trailer pose finds nothing to turn.
    Deliver(54, trailerPose, 7);
    // Made by hand and hung on Bo's truck, so the test can read the rotation that arrives there.
    TrailerMultiplayer& trailer = SceneObject::Create("trailer2").AddComponent<TrailerMultiplayer>();
    bo->trailer = &trailer;
    Deliver(54, trailerPose, Stranger);
    // The same pose from a sender without a truck must not turn Bo's trailer, which still has the
    // rotation it was created with.
    EXPECT_EQ(trailer.syncRotation, Quaternion::Identity());
    Deliver(54, trailerPose, 7);
    EXPECT_NEAR(AngleBetween(trailer.syncRotation, Quaternion::FromEuler(0, 45, 0)), 0, 0.1);
    EXPECT_EQ(trailer.syncPosition, (Vector3{0, 0, 0})) << "the position is the hitch's, never the record's";

    // The thirteen numbers after the id are all different, so two fields swapped on the way to the
    // truck would show in the list below.
    const VehicleTuningGPGS tuning{55, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, "ANA 1", 10, 11, 12};
    Deliver(55, tuning, Stranger);
    // Still -1, the value from before any tuning came: the stranger's record went nowhere.
    EXPECT_EQ(bo->antenna_id, -1);
    Deliver(55, tuning, 7);
    const std::vector<int> ids = {bo->antenna_id, bo->beacon_id, bo->bullbar_id, bo->exhaust_id, bo->grillleds_id,
                                  bo->toprollbar_id, bo->framecover_id, bo->wheelsf_id, bo->wheelsr_id, bo->paint_id,
                                  bo->small_flag_id, bo->big_flag_id, bo->flag_material_id};
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 10, 11, 12}));
    EXPECT_EQ(bo->nameplate_id, "ANA 1");

    calls_.clear();
    ChangeTrailerGPGS change;
    change.msg_id = 57;
    change.trailer = 9;
    Deliver(57, change, Stranger);
    EXPECT_TRUE(calls_[Stranger].empty());
    Deliver(57, change, 7);
    // The change is one call from outside that makes two more on the truck, the old trailer's
    // removal and then the new one's spawn, and the observer reports all three in that order.
    EXPECT_EQ(calls_[7], (std::vector<Call>{{"ChangeTrailer", 9}, {"DestroyTrailer", 0}, {"SpawnTrailer", 9}}));
}

TEST_F(RoomPlayTest, ANextJobFromAnyMemberReplacesThePendingOne)
{
    Open();
    room_->SetupPlayers(nullptr);
    // -1 in both fields means that no job is pending.
    EXPECT_EQ(room_->nextjob_cargo, -1);
    EXPECT_EQ(room_->nextjob_city, -1);
    NextJobGPGS next{56, 5, 12};
    // Unlike poses, stats and tuning, a next job is taken from a sender without a truck, because
    // it belongs to the room and not to one member's truck.
    Deliver(56, next, Stranger);
    EXPECT_EQ(room_->nextjob_cargo, 5);
    EXPECT_EQ(room_->nextjob_city, 12);
    // A later job overwrites the earlier one; the controller holds one pending job and no queue.
    next = {56, 8, 3};
    Deliver(56, next, 7);
    EXPECT_EQ(room_->nextjob_cargo, 8);
    EXPECT_EQ(room_->nextjob_city, 3);
}

TEST_F(RoomPlayTest, ARequestForSpawnsIsAnsweredWithOneSpawnAndOtherCodesAreIgnored)
{
    Open();
    room_->SetupPlayers(nullptr);
    VehicleMultiplayer* bo = Spawn(7);
    Settle(*ana_);
    // SetupPlayers has already announced the truck once, so the answer is measured against the
    // count up to here and not against zero.
    const size_t spawns = Received(*ana_, 51).size();
    // The request is handed in as if from member 7, but the answer goes out through the relay,
    // which is why Ana can count it.
    room_->OnRoomEvent(58, Bytes{0}, 7);
    // A room job and an unknown code both pass without effect: the players, Bo's truck and its
    // recorded calls stay as they were.
    SpawnPointMessage job{50, 9, 9, 9, 9};
    Deliver(50, job, 7);
    room_->OnRoomEvent(99, Bytes{1, 2, 3}, 7);
    Settle(*ana_);
    EXPECT_EQ(Received(*ana_, 51).size(), spawns + 1);
    EXPECT_EQ(room_->players.size(), 1u);
    EXPECT_EQ(room_->PlayerOf(7), bo);
    EXPECT_EQ(calls_[7].size(), 1u) << "only its trailer's spawn";
}

TEST_F(RoomPlayTest, EventsBeforeTheDriveAnnouncedItsTruckAreNotForIt)
{
    Open();
    // The same event creates a truck in the other tests. The one difference here is that
    // SetupPlayers has not been called.
    EXPECT_EQ(Spawn(7), nullptr);
    EXPECT_TRUE(room_->players.empty());
}

// --- the room's next job

class RoomNextJobTest : public RoomPlayTest {
protected:
    // Cities 0 to 12: 3's ring is 4, 5 and 6; only 1 and 7 have a company.
    void Cities()
    {
        main_->cities.clear();
        // The ids run from 0 without gaps, so a city's id is also its place in the list.
        for (int id = 0; id <= 12; ++id) {
            City& city = Detail("City" + std::to_string(id)).AddComponent<City>();
            city.id = id;
            if (id == 3) city.near_cities_dist_1 = {4, 5, 6};
            if (id == 1 || id == 7) city.companies.push_back(&Detail("Company").AddComponent<Company>());
            main_->cities.push_back(&city);
        }
    }

    const Job& CurrentJob() const
    {
        // An EXPECT and not an ASSERT, since an ASSERT returns without a value and cannot stand in
        // a function that returns a reference. The reference is to the job now current, so it is
        // fetched again after every NextJob.
        EXPECT_TRUE(main_->current_job);
        return *main_->current_job;
    }
};

TEST_F(RoomNextJobTest, APendingJobIsTakenWithoutADrawAndCleared)
{
    Open();
    Cities();
    // The truck is tilted by 4 and 3 degrees on the other two axes as well, so a trailer that
    // copied the full rotation would miss the tolerance checked below.
    Vehicle& truck = Truck({30, 0.5f, 40}, {4, 120, 3});
    room_->SetupPlayers(nullptr);
    Deliver(56, NextJobGPGS{56, 5, 12}, Stranger);
    room_->NextJob();
    const Job& job = CurrentJob();
    EXPECT_EQ(job.job_cargo, 5);
    EXPECT_EQ(job.dest_city_id, 12);
    // City 12 has no company in this set-up, and the company id is 0 all the same.
    EXPECT_EQ(job.dest_company_id, 0);
    // A next job pays a fixed 10000, whatever the room's first job paid, which was 7000 here.
    EXPECT_EQ(job.reward, 10000);
    // The distance is drawn, so its range is checked and not its value; comparing it with its own
    // floor shows that it is a whole number.
    EXPECT_GE(job.distance, 490);
    EXPECT_LE(job.distance, 719);
    EXPECT_EQ(job.distance, std::floor(job.distance));
    // Taking the job uses it up. Left in place, it would be handed out again by the next call
    // instead of a new draw.
    EXPECT_EQ(room_->nextjob_cargo, -1);
    EXPECT_EQ(room_->nextjob_city, -1);

    // The trailer of the cargo at the hitch, with the truck's heading alone.
    ASSERT_TRUE(main_->spawned_trailer);
    const Transform& trailer = main_->spawned_trailer->transform();
    EXPECT_TRUE(main_->spawned_trailer->name.starts_with("trailer5")) << main_->spawned_trailer->name;
    EXPECT_LT((trailer.Position() - truck.trailer_attach->transform().Position()).Magnitude(), 1e-3f);
    EXPECT_LT(AngleBetween(trailer.Rotation(), Quaternion::FromEuler(0, 120, 0)), 0.1f);
    EXPECT_EQ(truck.trailer.Get(), main_->spawned_trailer.Get());

    Settle(*ana_);
    // The pending job came from the room, so it is not announced again. The change of trailer is
    // still sent, because the others have to swap the trailer on their copy of this truck.
    EXPECT_TRUE(Received(*ana_, 56).empty());
    ASSERT_EQ(Received(*ana_, 57).size(), 1u);
    // Two little-endian integers, the id 57 and then cargo 5.
    EXPECT_EQ(Received(*ana_, 57)[0], (Bytes{57, 0, 0, 0, 5, 0, 0, 0}));
}

TEST_F(RoomNextJobTest, WithNonePendingTheJobIsDrawnAndSentToTheRoom)
{
    struct Case {
        const char* map;
        std::vector<int> destinations;
    };
    // A city with a ring draws from its ring; a road map, a city without a ring or no city at
    // all draws among the cities with a company.
    const std::vector<Case> cases = {
        {"3", {4, 5, 6}}, {"a1", {1, 7}}, {"2", {1, 7}}, {"40", {1, 7}}, {"h12", {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Open();
        Cities();
        Truck();
        // The map decides which cities are drawn from. Open resets Level, so it is set anew for
        // each case.
        Level::SetMap(c.map);
        room_->SetupPlayers(nullptr);
        std::set<int> cargoes, destinations;
        // Sixty draws make a missed destination very unlikely: with three cities drawn evenly, the
        // chance that one of them never comes up is below one in a thousand million.
        for (int draw = 0; draw < 60; ++draw) {
            room_->NextJob();
            const Job& job = CurrentJob();
            cargoes.insert(job.job_cargo);
            destinations.insert(job.dest_city_id);
            EXPECT_EQ(job.reward, 10000);
            EXPECT_EQ(job.dest_company_id, 0);
        }
        EXPECT_EQ(destinations, std::set<int>(c.destinations.begin(), c.destinations.end()));
        // The cargo is random, so the checks are its limits, 0 to 14, and that more than five
        // different ones came up, which a draw stuck on a few values would fail.
        EXPECT_GE(*cargoes.begin(), 0);
        EXPECT_LE(*cargoes.rbegin(), 14);
        EXPECT_GT(cargoes.size(), 5u);

        Settle(*ana_);
        // Every draw sends one next job and one change of trailer, so sixty of each must have
        // arrived, none left out and none doubled.
        ASSERT_EQ(Received(*ana_, 56).size(), 60u);
        ASSERT_EQ(Received(*ana_, 57).size(), 60u);
        // The latest records belong to the last draw, which is still the current job, so the room
        // and this drive must agree on its cargo and destination.
        const auto next = NextJobGPGS::Deserialize(Received(*ana_, 56).back());
        const auto change = ChangeTrailerGPGS::Deserialize(Received(*ana_, 57).back());
        ASSERT_TRUE(next && change);
        EXPECT_EQ(next->cargo, CurrentJob().job_cargo);
        EXPECT_EQ(next->dest_city, CurrentJob().dest_city_id);
        EXPECT_EQ(change->trailer, CurrentJob().job_cargo);
        EXPECT_EQ(room_->nextjob_cargo, -1) << "a drawn job is not pending";
    }
}

// --- chat and the console

class RoomChatTest : public RoomPlayTest {
protected:
    void Chat()
    {
        // Gives the controller live chat widgets. Call it after Open, which makes the room_ they
        // are hung on; tests that skip it run without a chat history, console or input.
        SceneObject& history = SceneObject::Create("Chat");
        history.AddComponent<ui::Label>();
        room_->textList = &history.AddComponent<ui::TextList>();
        SceneObject& console = SceneObject::Create("Console");
        console.AddComponent<ui::Label>();
        room_->mp_info_list = &console.AddComponent<ui::TextList>();
        SceneObject& input = SceneObject::Create("Input");
        input.AddComponent<ui::Label>();
        room_->mInput = &input.AddComponent<ui::TextInput>();
    }
    std::vector<std::string> Lines(const Ref<ui::TextList>& list) const
    {
        // Copied into a vector so that a test can compare the whole list at once.
        return {list->Lines().begin(), list->Lines().end()};
    }
};

TEST_F(RoomChatTest, ALineGoesOutWithoutItsMarkupAndShowsAsMine)
{
    Open();
    Chat();
    room_->SetupPlayers(nullptr);
    room_->mInput->SetValue("[FF0000]hi");
    // Focused on purpose, so that the check further down can show that sending a line lets the
    // focus go.
    room_->mInput->Focus();
    room_->SendChatMsg();
    EXPECT_EQ(Lines(room_->textList), (std::vector<std::string>{"ME: hi"}));
    EXPECT_TRUE(Lines(room_->mp_info_list).empty()) << "the player's own line stays out of the console";
    EXPECT_EQ(room_->mInput->value, "");
    EXPECT_FALSE(room_->mInput->Focused());

    // Nothing is left of this line once its markup is removed, so it counts as empty, like the
    // blank one after it: neither is shown or sent.
    room_->mInput->SetValue("[00FF00][-]");
    room_->SendChatMsg();
    room_->mInput->SetValue("");
    room_->SendChatMsg();
    EXPECT_EQ(Lines(room_->textList).size(), 1u);
    Settle(*ana_);
    const std::vector<Bytes> chats = Received(*ana_, 100);
    ASSERT_EQ(chats.size(), 2u) << "the line, then the test's own marker";
    EXPECT_EQ(ChatGPGS::Deserialize(chats[0])->msg_text, "hi");
}

TEST_F(RoomChatTest, AReceivedLineShowsWithTheSendersNameInHistoryAndConsole)
{
    Open();
    Chat();
    room_->SetupPlayers(nullptr);
    ASSERT_NE(Spawn(7, 3, 2, "Bo"), nullptr);
    // The sender's markup is stripped on arrival too, so a peer cannot colour its own text; the
    // colour in the console line is added on this side.
    Deliver(100, ChatGPGS{100, "[FF0000]hello"}, 7);
    // The name is taken from the sender's truck. A stranger has none, so the line appears with
    // nothing before the colon.
    Deliver(100, ChatGPGS{100, "from nobody"}, Stranger);
    Deliver(100, ChatGPGS{100, ""}, 7);
    Deliver(100, ChatGPGS{100, "[b][-]"}, 7);
    EXPECT_EQ(Lines(room_->textList), (std::vector<std::string>{"Bo: hello", ": from nobody"}));
    EXPECT_EQ(Lines(room_->mp_info_list), (std::vector<std::string>{"[ffffff]Bo: hello[-]", "[ffffff]: from nobody[-]"}));

    // Without a chat history nothing is shown.
    room_->textList = nullptr;
    Deliver(100, ChatGPGS{100, "lost"}, 7);
    // Still the two lines from above: without the history the message is left out of the console
    // as well.
    EXPECT_EQ(Lines(room_->mp_info_list).size(), 2u);
}

TEST_F(RoomChatTest, ConsoleLinesTakeTheirColour)
{
    Open();
    Chat();
    // 1 gives the red line and 2 the green one; 0 and the unknown numbers 3 and -1 fall back to
    // white.
    for (int colour : {1, 2, 0, 3, -1}) room_->AddConsoleMessage("line", colour);
    EXPECT_EQ(Lines(room_->mp_info_list),
              (std::vector<std::string>{"[F63A3A]line[-]", "[85F857]line[-]", "[ffffff]line[-]", "[ffffff]line[-]",
                                        "[ffffff]line[-]"}));
}

TEST_F(RoomChatTest, AMemberWhoLeavesTakesTruckTrailerLabelAndIconWithARedLine)
{
    Open();
    Chat();
    SceneObject& hudParent = SceneObject::Create("Names");
    room_->hud_parent = &hudParent;
    room_->hud_template = Resources::Load<SceneObject>("Prefabs/mp_name_label");
    room_->SetupPlayers(nullptr);
    // Ana's own truck, announced through the relay.
    SpawnGPGS spawn{50, 2, 1, "Ana"};
    // This spawn goes through the relay and not through Spawn, so the truck is filed under Ana's
    // real member id. Her leaving is reported for that id, and a truck under an invented number
    // would never be matched to it.
    ASSERT_TRUE(ana_->client.RaiseEvent(51, spawn.Serialize(), true));
    const int anaId = ana_->client.LocalMemberId();
    ASSERT_TRUE(PumpUntil([&] { return room_->PlayerOf(anaId) != nullptr; }));
    VehicleMultiplayer* truck = room_->PlayerOf(anaId);
    // A second truck that nobody leaves behind, to show that the clean-up is limited to the member
    // who went.
    ASSERT_NE(Spawn(7), nullptr);
    TrailerMultiplayer& trailer = SceneObject::Create("trailer1").AddComponent<TrailerMultiplayer>();
    truck->trailer = &trailer;
    truck->my_minimap_icon = &SceneObject::Create("icon");
    // These references turn false once their objects are destroyed, so they can be tested after
    // the departure, when the plain pointers can no longer be used.
    const Ref<VehicleMultiplayer> truckRef(truck);
    const Ref<TrailerMultiplayer> trailerRef(&trailer);
    const Ref<SceneObject> iconRef(truck->my_minimap_icon);
    ASSERT_TRUE(truck->hud_text);
    const Ref<ui::FloatingLabel> labelRef(truck->hud_text);

    ana_->client.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return room_->PlayerOf(anaId) == nullptr; }));
    // The wait ends as soon as Ana is off the list; one more frame lets the destroyed objects go
    // before the references are checked.
    Pump();
    EXPECT_FALSE(truckRef);
    EXPECT_FALSE(trailerRef);
    EXPECT_FALSE(iconRef);
    EXPECT_FALSE(labelRef);
    EXPECT_EQ(hudParent.Children().size(), 1u) << "Bo's label stays";
    ASSERT_EQ(room_->players.size(), 1u);
    EXPECT_EQ(room_->players[0]->participant_id, 7);
    EXPECT_EQ(Lines(room_->mp_info_list), (std::vector<std::string>{"[F63A3A]Ana disconnected[-]"}));
}

} // namespace
