// Another player's truck on the game's own templates: how it glides between pose records, when
// its name shows and its wheels turn, its lamps, the tuning it wears and its trailer. Records
// reach it through the room-play controller's own handler, as in a room.
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/NamePlatePart.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/MpGPSTruck.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/FloatingLabel.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleFlags.h"
#include "truck/VehicleLight.h"
#include "truck/VehiclePaints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Gives the angle in degrees, from 0 to 180. The dot product's sign is dropped because a
// quaternion and its negative are the same rotation, and it is held to 1 because rounding may
// carry it just above, where acos gives NaN. The direction of the turn is lost: a turn of -100
// also reads as 100.
float AngleBetween(Quaternion a, Quaternion b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.2957795f;
}

// Judges by the first flare only. A missing lamp, or one without flares, counts as dark.
bool Lit(const Ref<VehicleLight>& lamp) { return lamp && !lamp->flares.empty() && lamp->flares.front()->ActiveSelf(); }

// An empty list gives false whether lit or dark is asked for, so a truck whose lamps were never
// linked cannot pass either check.
bool AllLit(const std::vector<Ref<VehicleLight>>& lamps, bool lit)
{
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (Lit(lamp) != lit) return false;
    }
    return !lamps.empty();
}

// Counts how often its object is switched on and off.
class ActivityCounter : public Component {
public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Open builds the engine, a local player and the room controller; Spawn, Pose and TrailerPose then
// hand records to that controller as if a member had sent them, and Frames lets time pass. Open
// must come first, as the other helpers use the engine or the controller it makes.
class VehicleMultiplayerTest : public ::testing::Test {
protected:
    static constexpr int Bo = 5; // the member whose truck is shown

    // Left alone, the members would go in reverse order, details_ before engine_. The engine is
    // dropped first, so that its scene ends while the "Main" and "Player" objects it refers to
    // still exist. The pause flag, content roots, settings and level are shared by the whole
    // program and are put back for the next test.
    ~VehicleMultiplayerTest() override
    {
        engine_.reset();
        details_.clear();
        MainGameplay::paused = false;
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // The roots, settings and level are set before the engine and its objects are made. The frame
    // delta is fixed, so tests can count time in frames: at the default, 15 frames are a quarter
    // of a second.
    void Open(float frameDelta = 1.0f / 60.0f)
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        Level::multiplayer = 1;
        EngineOptions options;
        options.frameDelta = frameDelta;
        engine_ = std::make_unique<Engine>(options);
        main_ = &Detail("Main").AddComponent<MainGameplay>();
        SceneObject& player = Detail("Player");
        main_->vehicle = &player.AddComponent<Vehicle>();
        room_ = &SceneObject::Create("Multiplayer").AddComponent<Gameplay_GPGS>();
        room_->main = main_;
        // Outside a room the controller's own sends go nowhere.
        room_->SetupPlayers(nullptr);
        Frames(3);
    }

    // The object is owned by this fixture and not by the scene. The reference stays good as the
    // list grows, because the list moves the pointers and not the objects.
    SceneObject& Detail(const std::string& name)
    {
        details_.push_back(SceneObject::CreateDetached(name));
        return *details_.back();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) engine_->RunFrame();
    }

    // The sender is what tells trucks apart: PlayerOf finds the one made for that member, so tests
    // that need several trucks pass different senders. A cargo of -1 spawns the truck without a
    // trailer.
    VehicleMultiplayer& Spawn(int truckId = 0, int cargo = 2, int sender = Bo)
    {
        SpawnGPGS spawn;
        spawn.msg_id = 50;
        spawn.veh_id = truckId;
        spawn.cargo_id = cargo;
        spawn.username = "Bo";
        room_->OnRoomEvent(51, spawn.Serialize(), sender);
        VehicleMultiplayer* truck = room_->PlayerOf(sender);
        EXPECT_NE(truck, nullptr);
        truck->main = main_; // "Main" of this fixture lies outside the scene
        return *truck;
    }

    // Only the yaw of the rotation is filled in. The record is merely delivered here; the truck
    // moves in the frames that follow.
    void Pose(Vector3 position, float yaw = 0, int speed = 0, int sender = Bo)
    {
        RoomEventRecord<52>::Record pose;
        pose.msg_id = 52;
        pose.positionX = position.x, pose.positionY = position.y, pose.positionZ = position.z;
        pose.rotationY = yaw;
        pose.speed = speed;
        room_->OnRoomEvent(52, pose.Serialize(), sender);
    }

    // Carries a yaw and no position, since the trailer's place comes from the truck's hitch.
    void TrailerPose(float yaw, int sender = Bo)
    {
        RoomEventRecord<54>::Record pose;
        pose.msg_id = 54;
        pose.rotationY = yaw;
        room_->OnRoomEvent(54, pose.Serialize(), sender);
    }

    // A label that follows the truck, as the controller makes it.
    ui::FloatingLabel& Label(VehicleMultiplayer& truck)
    {
        SceneObject& object = SceneObject::Create("Name Bo");
        auto& label = object.AddComponent<ui::FloatingLabel>();
        truck.hud_text = &label;
        return label;
    }

    std::unique_ptr<Engine> engine_;
    std::vector<std::unique_ptr<SceneObject>> details_;
    // Plain pointers: the object behind main_ belongs to details_, and room_ points at a component
    // in the scene.
    MainGameplay* main_ = nullptr;
    Gameplay_GPGS* room_ = nullptr;
};

// ---- Gliding between records

TEST_F(VehicleMultiplayerTest, RecordsFourTimesASecondMoveTheTruckOneRecordBehindAlongStraightLegs)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    // The records lie 5 m apart on x, from 100 at k = 0 to 130 at k = 6. At four a second that is
    // 20 m/s.
    const auto at = [](int k) { return Vector3{100.0f + 5.0f * static_cast<float>(k), 0.5f, 40.0f}; };
    constexpr int FramesPerRecord = 15; // 0.25 s at 60 frames a second
    Pose(at(0));
    Frames(1);
    // The first record puts the truck where it is at once, not at the end of a leg from the origin.
    EXPECT_LT(Vector3::Distance(truck.Owner().transform().Position(), at(0)), 1e-3f);
    // With the frame already run, this completes the 15 frames that the first record has to
    // itself.
    Frames(FramesPerRecord - 1);
    // On record k the truck sets out from record k-2 toward record k-1. For k = 3 it goes from x =
    // 105 to x = 110, a third of a metre each frame, and arrives as record 4 is due. For k = 1
    // both ends are record 0, so it stands still.
    for (int k = 1; k <= 6; ++k) {
        Pose(at(k));
        // Where the previous leg ended: the record before the previous one.
        const Vector3 standing = truck.Owner().transform().Position();
        EXPECT_LT(Vector3::Distance(standing, at(std::max(0, k - 2))), 1e-3f) << "record " << k;
        for (int frame = 1; frame <= FramesPerRecord; ++frame) {
            Frames(1);
            // The share grows evenly with the frames, which is what makes the leg straight and its
            // speed constant; easing in or out would miss the expected point in mid-leg.
            const float share = k >= 2 ? static_cast<float>(frame) / FramesPerRecord : 0.0f;
            const Vector3 expected = Vector3::Lerp(at(std::max(0, k - 2)), at(k - 1), share);
            ASSERT_LT(Vector3::Distance(truck.Owner().transform().Position(), expected), 1e-3f)
                << "record " << k << ", frame " << frame;
        }
    }
}

TEST_F(VehicleMultiplayerTest, TwoRecordsInOneFrameEndTheLegAtOnceWithoutNaN)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    Pose({10, 0, 10});
    Frames(15);
    // No time passes between these two records, so a leg timed by the gap between them lasts zero
    // seconds, and dividing by that would give NaN. The truck must stand at x = 12, the record
    // before the newest, and keep its usual delay of one record.
    Pose({12, 0, 10});
    Pose({14, 0, 10});
    Frames(1);
    const Vector3 p = truck.Owner().transform().Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(Vector3::Distance(p, {12, 0, 10}), 1e-3f);
}

// Both players start at the map's start point: the remote truck, made at the origin, is put on
// top of the local one. Put there, not driven there, it may nudge the local truck, never fling it.
TEST_F(VehicleMultiplayerTest, FirstRecordOnTopOfTheLocalTruckLeavesItStanding)
{
    Open();
    const Vector3 start{300, 1, 200};
    SceneObject& local = SceneObject::Create("Local truck");
    local.transform().SetPosition(start);
    local.AddComponent<BoxCollider>().size = {2.5f, 3, 8};
    auto& localBody = local.AddComponent<RigidBody>();
    localBody.mass = 8000;
    // There is no ground in this scene; without this the local truck would fall and its speed
    // would say nothing about the contact.
    localBody.useGravity = false;
    Frames(2);
    VehicleMultiplayer& truck = Spawn(); // with its trailer, made at the origin too
    ASSERT_TRUE(truck.trailer && truck.trailer->rigidbody && truck.rigidbody);
    RigidBody& trailerBody = *truck.trailer->rigidbody;
    Pose(start);
    // Peak speeds over half a second. The way from the origin to the start is about 360 m; taken
    // as driven within one frame of 1/60 s it would mean more than 21000 m/s, and such a speed
    // would be passed on to whatever the truck touches.
    float fastest = 0, fastestRemote = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        fastest = std::max(fastest, localBody.Velocity().Magnitude());
        fastestRemote = std::max({fastestRemote, truck.rigidbody->Velocity().Magnitude(), trailerBody.Velocity().Magnitude()});
    }
    EXPECT_LT(Vector3::Distance(truck.Owner().transform().Position(), start), 1e-3f);
    // The trailer has to make the same jump as the truck, or it would be left at the origin.
    EXPECT_LT(Vector3::Distance(truck.trailer->Owner().transform().Position(), truck.trailer_attach->transform().Position()), 1e-3f);
    EXPECT_LT(fastestRemote, 1.0f);
    // Two overlapping bodies may be pushed apart, so the local truck is given 5 m and 10 m/s of
    // room and is not expected to stay exactly in place.
    EXPECT_LT(Vector3::Distance(local.transform().Position(), start), 5.0f);
    EXPECT_LT(fastest, 10.0f);
}

TEST_F(VehicleMultiplayerTest, RotationApproachesTheReceivedOneByTheFrameDelta)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    Pose({0, 0, 0}, 0);
    Frames(2);
    Pose({0, 0, 0}, 90);
    Frames(1);
    // What the truck has turned is 90 degrees less what still separates it from the received
    // rotation. A sixtieth of 90 is 1.5, between the two bounds below.
    const float turned = 90.0f - AngleBetween(truck.Owner().transform().Rotation(), truck.syncRotation);
    // A sixtieth of the way in one frame (a little more: the blend is linear, not spherical).
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 2.5f);
}

// ---- Name label, minimap icon and wheels

TEST_F(VehicleMultiplayerTest, NameShowsWithin200MetresWhileNotPausedAndIsSwitchedOnlyOnChange)
{
    Open();
    struct Case {
        float distance;
        bool paused;
        bool shown;
    };
    // 199 and 200 m sit on the two sides of the limit, which itself no longer shows the name. The
    // 50 m case is well within range, so there only the pause can hide it.
    for (const Case& c : {Case{199, false, true}, Case{200, false, false}, Case{50, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, paused " << c.paused);
        // The distance is added to the sender, so each case gets a member and a truck of its own:
        // 204, 205 and 55.
        VehicleMultiplayer& truck = Spawn(0, 2, Bo + static_cast<int>(c.distance));
        ui::FloatingLabel& label = Label(truck);
        auto& counter = label.Owner().AddComponent<ActivityCounter>();
        Pose({c.distance, 0, 0}, 0, 0, truck.participant_id);
        MainGameplay::paused = c.paused;
        // Several frames, so that a label switched off again in each frame would be counted more
        // than once.
        Frames(5);
        EXPECT_EQ(label.Owner().ActiveSelf(), c.shown);
        // One switch at most, never again while the state holds.
        EXPECT_EQ(counter.disables, c.shown ? 0 : 1);
        // The flag is shared by the whole game and would otherwise hide the next case's label too.
        MainGameplay::paused = false;
        Destroy(&truck.Owner());
        Frames(1);
    }
}

TEST_F(VehicleMultiplayerTest, WithoutALocalTruckTheNameHidesAndTheWheelsStandStill)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    ui::FloatingLabel& label = Label(truck);
    // Speed 20 at 5 m would turn the wheels by 100 degrees a frame if the local truck were there,
    // so wheels at rest can only come from its absence.
    Pose({5, 0, 0}, 0, 20);
    main_->vehicle.Reset(); // a truck change
    const Quaternion before = truck.wheel_pivots_f.front()->transform().LocalRotation();
    Frames(2);
    EXPECT_FALSE(label.Owner().ActiveSelf());
    EXPECT_TRUE(Quaternion::Approximately(truck.wheel_pivots_f.front()->transform().LocalRotation(), before));
}

TEST_F(VehicleMultiplayerTest, WheelsTurnFiveDegreesPerSpeedUnitEachFrameWithin50Metres)
{
    Open();
    struct Case {
        int speed;
        float distance;
        float degrees;
    };
    // Speed 20 gives 20 * 5 = 100 degrees each frame at 40 m. At exactly 50 m the wheels already
    // stand still, so the limit itself is outside the range.
    for (const Case& c : {Case{0, 10, 0}, Case{20, 40, 100}, Case{20, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " at " << c.distance << " m");
        const int sender = Bo + c.speed + static_cast<int>(c.distance);
        VehicleMultiplayer& truck = Spawn(0, 2, sender);
        Pose({c.distance, 0, 0}, 0, c.speed, sender);
        Frames(2);
        ASSERT_FALSE(truck.wheel_pivots_f.empty() || truck.wheel_pivots_r.empty());
        // Front pivots first and then rear ones, the same order as the loop after the frame, so
        // that index i meets the same wheel again.
        std::vector<Quaternion> before;
        for (const auto* pivots : {&truck.wheel_pivots_f, &truck.wheel_pivots_r})
            for (const Ref<SceneObject>& pivot : *pivots) before.push_back(pivot->transform().LocalRotation());
        Frames(1);
        size_t i = 0;
        for (const auto* pivots : {&truck.wheel_pivots_f, &truck.wheel_pivots_r}) {
            for (const Ref<SceneObject>& pivot : *pivots) {
                const Quaternion after = pivot->transform().LocalRotation();
                // This compares the size of the turn only. The index moves on here, which is why
                // the next check, for axis and direction, looks at i - 1.
                EXPECT_NEAR(AngleBetween(before[i++], after), c.degrees, 0.05f);
                // About the wheel's axle, the pivot's own x.
                EXPECT_TRUE(c.degrees == 0 ||
                            Quaternion::Approximately(after, before[i - 1] * Quaternion::AngleAxis(c.degrees, Vector3::right), 0.05f));
            }
        }
        Destroy(&truck.Owner());
        // The trailer is an object of its own and does not go with the truck.
        if (truck.trailer) Destroy(&truck.trailer->Owner());
        Frames(1);
    }
}

TEST_F(VehicleMultiplayerTest, TrailerWheelsTurnAgainstEachOtherAndAnAxleWithoutLeftWheelIsSkipped)
{
    Open();
    SceneObject& object = SceneObject::Create("trailer");
    auto& trailer = object.AddComponent<TrailerMultiplayer>();
    SceneObject* wheels[4];
    // Plain objects stand in for the wheels and TurnWheels is called directly, so no frame adds a
    // turn of its own. On the front axle 100 turns the left wheel by -100 and the right by 100.
    for (int i = 0; i < 4; ++i) wheels[i] = &SceneObject::Create("wheel" + std::to_string(i));
    trailer.Wheel_FL = wheels[0], trailer.Wheel_FR = wheels[1];
    trailer.Wheel_MR = wheels[2]; // its left wheel is missing
    trailer.Wheel_RL = wheels[3]; // its right wheel is missing
    trailer.TurnWheels(100);
    EXPECT_TRUE(Quaternion::Approximately(wheels[0]->transform().LocalRotation(), Quaternion::AngleAxis(-100, Vector3::right), 0.05f));
    EXPECT_TRUE(Quaternion::Approximately(wheels[1]->transform().LocalRotation(), Quaternion::AngleAxis(100, Vector3::right), 0.05f));
    // The left wheel decides for its axle: a right wheel alone stays as it was, while a left wheel
    // alone, as on the rear axle, still turns.
    EXPECT_TRUE(Quaternion::Approximately(wheels[2]->transform().LocalRotation(), Quaternion::Identity()));
    EXPECT_TRUE(Quaternion::Approximately(wheels[3]->transform().LocalRotation(), Quaternion::AngleAxis(-100, Vector3::right), 0.05f));
}

TEST_F(VehicleMultiplayerTest, MinimapIconFollowsTheReceivedPositionHighAboveTheMap)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    ASSERT_TRUE(truck.my_minimap_icon);
    EXPECT_NE(truck.my_minimap_icon->GetComponent<MpGPSTruck>(), nullptr);
    Pose({30, 2, -70});
    Frames(1);
    const Vector3 icon = truck.my_minimap_icon->transform().Position();
    // Only x and z come from the record. The received height of 2 is replaced by the fixed
    // MinimapHeight, so the icon does not rise and sink with the road.
    EXPECT_LT(Vector3::Distance(icon, {30, VehicleMultiplayer::MinimapHeight, -70}), 1e-3f);
}

// ---- Lamps

TEST_F(VehicleMultiplayerTest, HeadlightPhasesLightTheirLamps)
{
    Open();
    struct Case {
        int phase;
        bool state, dipped, main, projector, markers;
        float reach;
    };
    // Phase 1 is dipped beam with the projector reaching 15 and the trailer's markers lit; phase 2
    // is main beam reaching 50 with the markers dark. Phase 5 stands for an unknown value: it is
    // kept in headlight_phase but lights nothing, just as 0 does.
    const Case cases[] = {{0, false, false, false, false, false, 0},
                          {1, true, true, false, true, true, 15},
                          {2, true, false, true, true, false, 50},
                          {5, false, false, false, false, false, 0}};
    VehicleMultiplayer& truck = Spawn();
    Frames(1);
    ASSERT_TRUE(truck.trailer && truck.projection_light);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        // Starts from dark, so that lamps left on by the case before cannot pass for lamps lit by
        // this one.
        truck.Headlights(0);
        truck.Headlights(c.phase);
        EXPECT_EQ(truck.headlight_phase, c.phase);
        EXPECT_EQ(truck.lights_state, c.state);
        EXPECT_TRUE(AllLit(truck.low_beam, c.dipped));
        EXPECT_TRUE(AllLit(truck.high_beam, c.main));
        EXPECT_EQ(truck.projection_light->ActiveSelf(), c.projector);
        EXPECT_EQ(Lit(truck.trailer->pozitii_spate), c.markers);
        // The reach is looked at only while the projector is on; the 0 in the other rows is a
        // filler and is not compared.
        if (c.projector) {
            EXPECT_FLOAT_EQ(truck.projection_light->GetComponent<Projector>()->farClipPlane, c.reach);
        }
    }
}

TEST_F(VehicleMultiplayerTest, BrakeAndReversingLampsLightOnlyForOne)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    Frames(1);
    ASSERT_TRUE(truck.trailer);
    // 1 comes first so that 0 has lit lamps to put out. 2 then shows that a value other than 0 and
    // 1 does not light them.
    for (int s : {1, 0, 2}) {
        SCOPED_TRACE(s);
        truck.StopLights(s);
        truck.RearLights(s);
        EXPECT_TRUE(AllLit(truck.stops, s == 1));
        EXPECT_TRUE(AllLit(truck.rear_lights, s == 1));
        EXPECT_EQ(Lit(truck.trailer->stops), s == 1);
        EXPECT_EQ(Lit(truck.trailer->rear_lights), s == 1);
    }
}

TEST_F(VehicleMultiplayerTest, TurnSignalsSetOneSideAndIgnoreOtherValues)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    struct Case {
        int dir;
        bool left, right;
    };
    // The order matters: 3 comes right after 1 and must leave the right signal on. That tells an
    // ignored value from one that switches the signals off.
    for (const Case& c : {Case{-1, true, false}, Case{0, false, false}, Case{1, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(c.dir);
        truck.TurnSignals(c.dir);
        EXPECT_EQ(truck.leftBlinkers, c.left);
        EXPECT_EQ(truck.rightBlinkers, c.right);
    }
    // The right signal blinks on truck and trailer, the left side stays dark, and it never cancels itself.
    bool rightLit = false, leftLit = false;
    // Four seconds of frames. One frame with the right lamps lit on truck and trailer together is
    // enough, but a single frame with the left pair lit fails the test.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        rightLit = rightLit || (AllLit(truck.blinkers_right, true) && Lit(truck.trailer->blinkers_right));
        leftLit = leftLit || AllLit(truck.blinkers_left, true);
    }
    EXPECT_TRUE(rightLit);
    EXPECT_FALSE(leftLit);
    EXPECT_TRUE(truck.rightBlinkers);
}

TEST_F(VehicleMultiplayerTest, HazardsWhileTheLeftSignalBlinksPutItOutAndFlashDarkThenLitEachSecond)
{
    Open();
    VehicleMultiplayer& truck = Spawn();
    truck.TurnSignals(-1);
    // The signal may be in its dark part, so the test waits for a lit frame, for at most 120
    // frames or two seconds. Without the limit a signal that never lights would hang the test.
    int guard = 0;
    while (!AllLit(truck.blinkers_left, true) && ++guard < 120) Frames(1);
    ASSERT_TRUE(AllLit(truck.blinkers_left, true));
    truck.Hazards(true);
    // Checked before another frame runs: Hazards itself has to put the lamps out, not the next
    // blink.
    EXPECT_TRUE(AllLit(truck.blinkers_left, false));
    EXPECT_FALSE(truck.leftBlinkers || truck.rightBlinkers);
    EXPECT_TRUE(truck.hazards);
    // Runs of lit and dark frames, both sides alike.
    std::vector<std::pair<bool, int>> runs;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Frames(1);
        const bool lit = AllLit(truck.blinkers_left, true);
        ASSERT_EQ(lit, AllLit(truck.blinkers_right, true));
        // A new run opens whenever the state changes, and the line after it counts the current
        // frame. A run therefore holds its state and its length in frames.
        if (runs.empty() || runs.back().first != lit) runs.push_back({lit, 0});
        ++runs.back().second;
    }
    // Five seconds at one flash a second give about ten runs; six are enough to leave four whole
    // ones between the two ends.
    ASSERT_GE(runs.size(), 6u);
    // Whole runs only: the first and the last may be cut.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        const float seconds = static_cast<float>(runs[i].second) / 60.0f;
        // Lit for 21 frames and dark for 39, together the 60 of one second. The tolerance is just
        // over two frames, as a switch can only fall on a frame.
        EXPECT_NEAR(seconds, runs[i].first ? 0.35f : 0.65f, 0.034f) << "run " << i;
    }
}

// ---- Tuning on the real templates

TEST_F(VehicleMultiplayerTest, TuningFromPeersBuildsOnTheTemplates)
{
    Open();
    // As it stands this is a truck with nothing chosen: -1 for the parts, wheels, paint and flags,
    // and an empty plate. The cases below change only what they are about.
    struct Tuning {
        int antenna = -1, beacon = -1, bullbar = -1, exhaust = -1, grill = -1, toprollbar = -1, framecover = -1;
        std::string plate;
        int wheelsF = -1, wheelsR = -1, paint = -1, smallFlag = -1, bigFlag = -1, flagMaterial = 0;
    };
    struct Case {
        const char* what;
        Tuning tuning;
        std::function<void(VehicleMultiplayer&)> check;
    };
    // Ten flags in a fixed order, of which only "nothing mounted" is ever compared. A part added
    // here needs the length of the list below raised with it.
    const auto mounted = [](const VehicleMultiplayer& t) {
        return std::vector<bool>{bool(t.part_antenna), bool(t.part_beacon), bool(t.part_bullbar), bool(t.part_exhaust),
                                 bool(t.part_grill_leds), bool(t.part_top_rollbar), bool(t.part_framecover),
                                 bool(t.part_nameplate), bool(t.part_small_flag), bool(t.part_big_flag)};
    };
    const std::vector<bool> nothing(10, false);
    // Answers "none" if the part, its plate component or the text mesh is missing, so that a plate
    // that was never built shows as a wrong text and not as a crash.
    const auto plateText = [](const VehicleMultiplayer& t) -> std::string {
        auto* plate = t.part_nameplate ? t.part_nameplate->GetComponentInChildren<NamePlatePart>(true) : nullptr;
        return plate && plate->textmesh ? plate->textmesh->text : std::string("none");
    };
    const Color paint4 = VehiclePaints::GetColorByID(4);
    Tuning bare;
    Tuning bullbar;
    bullbar.bullbar = 1;
    Tuning low;
    low.framecover = 0, low.wheelsF = 1, low.wheelsR = 2;
    // Starts from the frame cover and wheels above, because the paint has to reach the frame cover
    // as well as the cab.
    Tuning painted = low;
    painted.paint = 4;
    Tuning noPlate, minusOnePlate, plate;
    minusOnePlate.plate = "-1";
    plate.plate = "AB-123";
    Tuning flags;
    flags.smallFlag = 0, flags.bigFlag = 0, flags.flagMaterial = 0;
    Tuning strange;
    // 99 lies beyond the groups and -7 below them without being the usual -1, so both ends of the
    // range check are tried.
    strange.antenna = 99, strange.beacon = -7, strange.bullbar = 99, strange.framecover = -7, strange.wheelsF = 99, strange.wheelsR = -7;
    const Case cases[] = {
        {"all none: a bare truck on its own wheels", bare,
         [&](VehicleMultiplayer& t) {
             EXPECT_EQ(mounted(t), nothing);
             for (const Ref<SceneObject>& wheel : t.wheels_f) EXPECT_TRUE(wheel);
         }},
        {"bull bar 1 with the headlights on", bullbar,
         [&](VehicleMultiplayer& t) {
             ASSERT_TRUE(t.part_bullbar && t.bullbar_lights);
             EXPECT_TRUE(t.part_bullbar->layer == VehicleMultiplayer::PartLayer);
             // The headlights were switched on before the bar was mounted, so its lamps must take
             // up the current state when they are added and not wait for the next change.
             EXPECT_TRUE(t.bullbar_lights->Owner().GetComponent<MeshRenderer>()->materials.front()->emission != Color::black);
         }},
        {"frame cover and wheels load the low-detail models", low,
         [&](VehicleMultiplayer& t) {
             ASSERT_TRUE(t.part_framecover);
             EXPECT_EQ(t.part_framecover->name, "framecover_0_low");
             for (const Ref<SceneObject>& wheel : t.wheels_f) ASSERT_TRUE(wheel && wheel->name == "wheel_f_1_low");
             for (const Ref<SceneObject>& wheel : t.wheels_r) ASSERT_TRUE(wheel && wheel->name == "wheel_r_2_low");
             EXPECT_EQ(t.wheels_r.front()->layer, VehicleMultiplayer::PartLayer);
         }},
        {"paint 4 on the cab, the frame cover and the icon", painted,
         [&](VehicleMultiplayer& t) {
             EXPECT_EQ(t.cabin_renderer->materials.front()->color, paint4);
             EXPECT_EQ(t.part_framecover->GetComponentInChildren<MeshRenderer>()->materials.front()->color, paint4);
             // The icon has two materials and only my_mat takes the paint. The next line makes
             // sure that mat keeps a colour of its own.
             EXPECT_EQ(t.my_minimap_icon->GetComponent<MpGPSTruck>()->my_mat->color, paint4);
             EXPECT_NE(t.my_minimap_icon->GetComponent<MpGPSTruck>()->mat->color, paint4);
         }},
        {"no plate", noPlate, [&](VehicleMultiplayer& t) { EXPECT_FALSE(t.part_nameplate); }},
        {"plate -1 is no plate", minusOnePlate, [&](VehicleMultiplayer& t) { EXPECT_FALSE(t.part_nameplate); }},
        {"plate AB-123", plate, [&](VehicleMultiplayer& t) { EXPECT_EQ(plateText(t), "AB-123"); }},
        {"both flags with flag 0's picture", flags,
         [&](VehicleMultiplayer& t) {
             ASSERT_TRUE(t.part_small_flag && t.part_big_flag);
             const auto picture = VehicleFlags::Picture(0);
             ASSERT_TRUE(picture);
             // The picture belongs on the small flag's second material, whereas the big flag's
             // cloth, two levels down, takes it on its first. Names are compared because the
             // textures need not be the same object.
             const auto& small = t.part_small_flag->GetComponentInChildren<MeshRenderer>()->materials.at(1)->mainTexture;
             ASSERT_TRUE(small);
             EXPECT_EQ(small->name, picture->name);
             const Transform* cloth = t.part_big_flag->transform().GetChild(0)->GetChild(0);
             const auto& big = cloth->Owner().GetComponent<MeshRenderer>()->materials.front()->mainTexture;
             ASSERT_TRUE(big);
             EXPECT_EQ(big->name, picture->name);
         }},
        {"ids outside their groups mount nothing", strange,
         [&](VehicleMultiplayer& t) {
             EXPECT_EQ(mounted(t), nothing);
             for (const Ref<SceneObject>& wheel : t.wheels_f) EXPECT_TRUE(wheel);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's place in the array is added to the sender, giving members 5 to 13, so that no
        // case meets a truck from the one before.
        const int sender = Bo + static_cast<int>(&c - cases);
        VehicleMultiplayer& truck = Spawn(1, 2, sender);
        truck.Headlights(1);
        const Tuning& u = c.tuning;
        truck.SetTuning(u.antenna, u.beacon, u.bullbar, u.exhaust, u.grill, u.toprollbar, u.framecover, u.plate, u.wheelsF,
                        u.wheelsR, u.paint, u.smallFlag, u.bigFlag, u.flagMaterial);
        // An ASSERT that fails inside a check leaves only that lambda, so the truck is still
        // destroyed and the remaining cases still run.
        c.check(truck);
        Destroy(&truck.Owner());
        Frames(1);
    }
}

TEST_F(VehicleMultiplayerTest, LeftWheelsAreTurnedAboutOnEveryAxleTheThirdRearOneToo)
{
    Open();
    VehicleMultiplayer& truck = Spawn(1); // three axles: one in front, two at the rear
    ASSERT_EQ(truck.wheel_pivots_f.size(), 2u);
    ASSERT_EQ(truck.wheel_pivots_r.size(), 4u);
    // A third rear axle, as a four-axle truck would have.
    for (const char* side : {"L", "R"}) {
        SceneObject& pivot = SceneObject::Create(std::string("Wheel3") + side);
        pivot.transform().SetParent(&truck.Owner().transform(), false);
        truck.wheel_pivots_r.emplace_back(&pivot);
    }
    truck.SetTuning(-1, -1, -1, -1, -1, -1, -1, "", 0, 0, -1, -1, -1, 0);
    // The left wheels are the ones turned half a circle about the upright axis, the right ones
    // keep the model's own direction. A rule written only for the first two rear axles would miss
    // place 4.
    const Quaternion halfTurn = Quaternion::AngleAxis(180, Vector3::up);
    for (size_t k = 0; k < truck.wheels_r.size(); ++k) {
        ASSERT_TRUE(truck.wheels_r[k]) << k;
        EXPECT_TRUE(Quaternion::Approximately(truck.wheels_r[k]->transform().LocalRotation(), k % 2 == 0 ? halfTurn : Quaternion{}, 0.05f)) << k;
    }
    EXPECT_TRUE(Quaternion::Approximately(truck.wheels_f[0]->transform().LocalRotation(), halfTurn, 0.05f));
}

TEST_F(VehicleMultiplayerTest, EachRemoteTruckWearsItsOwnPaint)
{
    Open();
    // Two trucks from one template and two members. If they shared the cab's material, painting
    // the first would recolour the second.
    VehicleMultiplayer& red = Spawn(2, 2, 1);
    VehicleMultiplayer& other = Spawn(2, 2, 2);
    const Color before = other.cabin_renderer->materials.front()->color;
    red.SetTuning(-1, -1, -1, -1, -1, -1, -1, "", 0, 0, 4, -1, -1, 0);
    EXPECT_EQ(red.cabin_renderer->materials.front()->color, VehiclePaints::GetColorByID(4));
    EXPECT_EQ(other.cabin_renderer->materials.front()->color, before);
}

// ---- Trailer

TEST_F(VehicleMultiplayerTest, TrailerSpawnsAtTheHitchWithTheTrucksYawAndStaysPinnedToIt)
{
    Open();
    // With cargo -1 the trailer is made only after the truck has reached its place, so its
    // position and yaw must come from the truck as it stands now and not from the origin.
    VehicleMultiplayer& truck = Spawn(0, -1); // no trailer yet
    Pose({50, 0.5f, 20}, 30);
    Frames(1);
    truck.SpawnTrailer(3);
    ASSERT_TRUE(truck.trailer);
    TrailerMultiplayer& trailer = *truck.trailer;
    EXPECT_EQ(trailer.veh_mp.Get(), &truck);
    const Vector3 hitch = truck.trailer_attach->transform().Position();
    EXPECT_LT(Vector3::Distance(trailer.Owner().transform().Position(), hitch), 1e-3f);
    EXPECT_LT(AngleBetween(trailer.Owner().transform().Rotation(), Quaternion::AngleAxis(30, Vector3::up)), 0.05f);
    EXPECT_TRUE(trailer.rigidbody && trailer.rigidbody->isKinematic);
    // The truck drives on: the trailer keeps to its hitch every frame and turns toward its record.
    TrailerPose(60);
    // The truck is moved on by 4 m at a time, leaving it under way when the checks below begin. A
    // trailer that only followed its own record would fall behind the hitch.
    for (int k = 1; k <= 3; ++k) {
        Frames(14);
        Pose({50.0f + 4.0f * static_cast<float>(k), 0.5f, 20}, 30);
    }
    float previous = AngleBetween(trailer.Owner().transform().Rotation(), trailer.syncRotation);
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        EXPECT_LT(Vector3::Distance(trailer.Owner().transform().Position(), truck.trailer_attach->transform().Position()), 1e-3f);
        const float now = AngleBetween(trailer.Owner().transform().Rotation(), trailer.syncRotation);
        // Near the end the steps become as small as the rounding of the angle, so the angle is
        // required to shrink only while more than half a degree is left.
        if (previous > 0.5f) {
            EXPECT_LT(now, previous);
        }
        previous = now;
    }
}

TEST_F(VehicleMultiplayerTest, TrailerTurnFactorIsCappedBelowFifteenFramesASecond)
{
    // A frame of 0.1 s is ten a second. The turn factor is fifteen times the frame's length: 0.25
    // at 60 frames a second, 1 at fifteen, and 1.5 here if nothing held it back.
    Open(0.1f);
    VehicleMultiplayer& truck = Spawn(0, 4);
    ASSERT_TRUE(truck.trailer);
    TrailerPose(80);
    Frames(1);
    // Factor 1.5 would swing past the record; capped at 1 it lands on it.
    EXPECT_LT(AngleBetween(truck.trailer->Owner().transform().Rotation(), truck.trailer->syncRotation), 0.05f);
}

TEST_F(VehicleMultiplayerTest, ChangeTrailerReplacesItAndAnIdWithoutTemplateGivesNone)
{
    Open();
    VehicleMultiplayer& truck = Spawn(0, 2);
    ASSERT_TRUE(truck.trailer);
    // A second handle on the old trailer. It turns false once that object is destroyed, which is
    // how the test sees that the old trailer is gone and not merely unlinked.
    const Ref<TrailerMultiplayer> first = truck.trailer;
    truck.ChangeTrailer(5);
    Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(truck.trailer);
    EXPECT_EQ(truck.trailer->Owner().name, "trailer5");
    // An id without a template still removes the trailer that was there; the truck must not keep
    // the old one.
    truck.ChangeTrailer(99);
    Frames(1);
    EXPECT_FALSE(truck.trailer);
}

} // namespace

namespace {

// ---- The content every remote truck and trailer stands on

TEST_F(VehicleMultiplayerTest, EveryRemoteTruckAndTrailerTemplateCarriesWhatItsPartsNeed)
{
    Open();
    for (int id = 0; id <= 40; ++id) {
        SCOPED_TRACE(testing::Message() << "truck " << id);
        // The templates are examined as they are loaded and no truck is spawned, so a missing link
        // is found in the content itself, with the truck's number in the message.
        const auto* original = Resources::Load<SceneObject>("Trucks_Multiplayer/truck" + std::to_string(id));
        ASSERT_NE(original, nullptr);
        const auto* truck = original->GetComponent<VehicleMultiplayer>();
        ASSERT_NE(truck, nullptr);
        const auto* body = original->GetComponent<RigidBody>();
        // Kinematic, because the truck is placed by the received poses and must not be moved by
        // forces or gravity.
        EXPECT_TRUE(body && body->isKinematic);
        for (const Ref<SceneObject>* link : {&truck->CenterOfMass, &truck->trailer_attach, &truck->hud_text_pos, &truck->projection_light,
                                             &truck->antenna_spawn, &truck->beacon_spawn, &truck->bullbar_spawn, &truck->exhaust_spawn,
                                             &truck->grill_leds_spawn, &truck->nameplate_spawn, &truck->top_rollbar_spawn,
                                             &truck->framecover_spawn, &truck->small_flag_spawn, &truck->big_flag_spawn}) {
            EXPECT_TRUE(*link);
        }
        EXPECT_TRUE(truck->cabin_renderer && truck->sound_horn && truck->sound_horn->clip);
        for (const auto* lamps : {&truck->stops, &truck->blinkers_left, &truck->blinkers_right, &truck->low_beam, &truck->high_beam,
                                  &truck->rear_lights}) {
            // One lamp on each side. The truck code switches these lists as a whole, and the lamp
            // tests above need them filled.
            EXPECT_EQ(lamps->size(), 2u);
        }
        // Left then right per axle, each with its wheel model first.
        EXPECT_EQ(truck->wheel_pivots_f.size(), 2u);
        EXPECT_GE(truck->wheel_pivots_r.size(), 2u);
        for (const auto* pivots : {&truck->wheel_pivots_f, &truck->wheel_pivots_r}) {
            for (size_t k = 0; k < pivots->size(); ++k) {
                const Ref<SceneObject>& pivot = (*pivots)[k];
                ASSERT_TRUE(pivot && pivot->transform().ChildCount() > 0);
                // Left wheels have a negative x and stand at even places. The half turn given to
                // left wheels goes by that place, so a swapped pair in the content would face the
                // wrong way.
                EXPECT_EQ(pivot->transform().LocalPosition().x < 0, k % 2 == 0) << "pivot " << k;
            }
        }
    }
    for (int id = 0; id <= 20; ++id) {
        SCOPED_TRACE(testing::Message() << "trailer " << id);
        const auto* original = Resources::Load<SceneObject>("Trailers_Multiplayer/trailer" + std::to_string(id));
        ASSERT_NE(original, nullptr);
        const auto* trailer = original->GetComponent<TrailerMultiplayer>();
        ASSERT_NE(trailer, nullptr);
        EXPECT_TRUE(original->GetComponent<RigidBody>() && original->GetComponent<RigidBody>()->isKinematic);
        EXPECT_TRUE(trailer->stops && trailer->blinkers_left && trailer->blinkers_right && trailer->pozitii_spate && trailer->rear_lights);
        // Only the front axle is required; the middle and rear wheels may be missing, as trailers
        // differ in their number of axles.
        EXPECT_TRUE(trailer->Wheel_FL && trailer->Wheel_FR);
        // Nothing of the road trailer's coupling: a remote trailer is never hitched here.
        EXPECT_EQ(original->GetComponentInChildren<Trailer>(true), nullptr);
        for (const Collider* collider : original->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(collider->isTrigger);
    }
    EXPECT_NE(Resources::Load<SceneObject>("gps_mp_truck"), nullptr);
}

} // namespace
