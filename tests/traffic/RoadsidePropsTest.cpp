// The roadside props on fixture objects built in code: lamps by the hour, blinking and turning
// lights, the park's birds, the storm, the speed limiter, the trigger zones that hide and show
// renderers, and the objects that keep their rotation or fall when knocked.
#include "tests/traffic/TrafficTestScene.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/TextMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/sky/SkyController.h"
#include "traffic/BeaconLight.h"
#include "traffic/BirdsBehaviour.h"
#include "traffic/BlinkLight.h"
#include "traffic/DirectionSign.h"
#include "traffic/Generate2DReflection.h"
#include "traffic/LODcam.h"
#include "traffic/LightFlicker.h"
#include "traffic/Rotate.h"
#include "traffic/RotatePivot180.h"
#include "traffic/ScreenWater.h"
#include "traffic/DisableObjects.h"
#include "traffic/FallingObject.h"
#include "traffic/Lightning.h"
#include "traffic/LockRotation.h"
#include "traffic/ShowOnlyOneWaterObject.h"
#include "traffic/SimpleVelocityLimiter.h"
#include "traffic/StreetLight.h"
#include "traffic/ToggleObjectTrigger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

// Frames of 10 ms, so the props' times are met to a hundredth of a second.
class RoadsidePropsTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so the resets act on a live engine. The
    // pause flag is static and outlives a test, which is why it is cleared here and again in the
    // destructor.
    RoadsidePropsTest()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = false;
    }
    // The same resets on the way out, so a test that stops at a failed assertion while paused does
    // not hand that state to the next one. The engine still exists here, since members go after
    // the destructor's body.
    ~RoadsidePropsTest() override
    {
        MainGameplay::paused = false;
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // Static because it supplies the initializer of the engine member, at a point where the
    // fixture is still being constructed.
    static EngineOptions ShortFrames()
    {
        EngineOptions options;
        options.frameDelta = 0.01f;
        return options;
    }

    // Takes a time on the engine's clock, not a duration, and does nothing when that time has
    // passed. The 1e-4 s of slack absorbs the rounding of summed 0.01 s steps: a clock at 0.19999
    // counts as 0.2 instead of costing one more frame.
    void RunUntil(float time)
    {
        while (Clock::Time() < time - 1e-4f) engine.RunFrame();
    }

    // A street light acts by the scene it is in, so the tests call this before they create the
    // lamp.
    void UseScene(const char* name) { engine.SetActiveScene(engine.CreateScene(name)); }

    // A lamp with one halo, lit at the start.
    SceneObject& Halo(SceneObject& lamp)
    {
        // Making the halo a child does not register it with a light; the caller still puts it in
        // the component's halos.
        SceneObject& halo = AddChild(lamp, "Halo");
        halo.AddComponent<MeshRenderer>();
        return halo;
    }

    Engine engine{ShortFrames()};
};

// --- lamps and beacons

TEST_F(RoadsidePropsTest, AStreetLightOfADriveIsLitThroughTheNightAndSwitchesEveryTenSeconds)
{
    UseScene("Gameplay");
    SceneObject& controller = SceneObject::Create("Controller");
    controller.SetActive(false); // its drive never starts; the lamp only reads its sky
    MainGameplay& main = controller.AddComponent<MainGameplay>();
    main.sky_script = &SceneObject::Create("Sky").AddComponent<SkyController>();
    SceneObject& lamp = SceneObject::Create("Lamp");
    StreetLight& light = lamp.AddComponent<StreetLight>();
    SceneObject& halo = Halo(lamp);
    light.halos = {&halo};
    light.main = &main;
    engine.RunFrame();

    struct Case {
        float hour;
        bool lit;
    };
    // Both bounds belong to the day: 7.0 and 19.0 are dark while 6.99 and 19.01 are lit. Hour 0
    // exactly is expected dark as well, although 0.5 is lit, so midnight is a case of its own.
    const Case cases[] = {{6.99f, true}, {7.0f, false}, {12, false}, {19.0f, false}, {19.01f, true}, {0, false}, {0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hour " + std::to_string(c.hour));
        // The halo starts in the state opposite to the expected one, so a pass needs the lamp
        // itself to switch it.
        halo.SetActive(!c.lit);
        main.sky_script->hour = c.hour;
        // Times are measured from the lamp's own last update. Each switch moves that stamp on by a
        // little over 10 s, so the next case starts from the new stamp and small delays do not add
        // up over the seven cases.
        const float stamp = light.last_update;
        RunUntil(stamp + 9.9f);
        EXPECT_EQ(halo.ActiveSelf(), !c.lit) << "still as it was before 10 s";
        RunUntil(stamp + 10.05f);
        EXPECT_EQ(halo.ActiveSelf(), c.lit);
        EXPECT_GT(light.last_update, stamp + 10);
    }
}

TEST_F(RoadsidePropsTest, AStreetLightBehindTheMainMenuIsAlwaysLit)
{
    UseScene("MainMenu");
    SceneObject& lamp = SceneObject::Create("Lamp");
    StreetLight& light = lamp.AddComponent<StreetLight>();
    SceneObject& halo = Halo(lamp);
    light.halos = {&halo};
    halo.SetActive(false);
    engine.RunFrame();
    EXPECT_TRUE(halo.ActiveSelf());
    // Switched off by hand again, with one frame of 10 ms to recover. A lamp on the 10 s rhythm of
    // a drive would still be dark at the check.
    halo.SetActive(false);
    engine.RunFrame();
    EXPECT_TRUE(halo.ActiveSelf()) << "every frame, not every 10 s";
    // No MainGameplay is created in this test, so the light has to work with an empty reference.
    EXPECT_FALSE(light.main);
}

TEST_F(RoadsidePropsTest, ABlinkLightIsDarkForTheFirstPartOfEachCycle)
{
    SceneObject& lamp = SceneObject::Create("Warning");
    BlinkLight& blink = lamp.AddComponent<BlinkLight>();
    SceneObject& halo = Halo(lamp);
    blink.halos = {&halo};
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // The start is read back from the component in each cycle, because a cycle begins at the
        // frame that noticed the end of the last one, not at an exact multiple of 1.15 s.
        const float start = blink.last_update;
        // The checks straddle the two switches by a frame or two: dark at 0.64 s and lit at 0.66
        // s, then still lit at 1.14 s and dark at 1.17 s.
        RunUntil(start + 0.64f);
        EXPECT_FALSE(halo.ActiveSelf());
        RunUntil(start + 0.66f);
        EXPECT_TRUE(halo.ActiveSelf());
        RunUntil(start + 1.14f);
        EXPECT_TRUE(halo.ActiveSelf());
        RunUntil(start + 1.17f);
        EXPECT_FALSE(halo.ActiveSelf()) << "dark again after 1.15 s";
        // The first frame clearly past 1.15 s is at 1.16 s. The tolerance of about one frame
        // allows for rounding that ends the cycle a frame sooner or later.
        EXPECT_NEAR(blink.last_update, start + 1.16f, 0.011f);
    }
}

TEST_F(RoadsidePropsTest, ABeaconTurns450DegreesASecondAndThrowsNoLightWhilePaused)
{
    SceneObject& car = SceneObject::Create("PoliceCarBeacon");
    // The mirror has to exist under this name before the beacon is added, since the beacon looks
    // it up at that moment; the check below runs before any frame.
    SceneObject& mirror = AddChild(car, "reflektor");
    SceneObject& pool = AddChild(mirror, "Projector");
    BeaconLight& beacon = car.AddComponent<BeaconLight>();
    beacon.projector = &pool;
    EXPECT_EQ(beacon.reflektor.Get(), &mirror) << "found by name when made";

    RunUntil(0.2f);
    // 450 degrees a second for 0.2 s gives 90. One frame is worth 4.5 degrees, so the tolerance of
    // 0.5 also catches a single frame too many or too few.
    EXPECT_NEAR(beacon.angle, 90, 0.5f);
    EXPECT_TRUE(Quaternion::Approximately(mirror.transform().LocalRotation(), Quaternion::FromEuler(0, 90, 0), 0.5f));
    // After a full second the angle is 450, which is the same rotation as 90. The comparison is
    // between rotations, so it holds whether or not the angle is wrapped.
    RunUntil(1.0f);
    EXPECT_TRUE(Quaternion::Approximately(mirror.transform().LocalRotation(), Quaternion::FromEuler(0, 450, 0), 0.5f));
    EXPECT_TRUE(pool.ActiveSelf());

    // One frame is enough in both directions: the pool of light goes out in the first paused frame
    // and returns in the first frame after the pause.
    MainGameplay::paused = true;
    engine.RunFrame();
    EXPECT_FALSE(pool.ActiveSelf());
    MainGameplay::paused = false;
    engine.RunFrame();
    EXPECT_TRUE(pool.ActiveSelf());
}

// --- birds

class BirdsTest : public RoadsidePropsTest {
protected:
    // The length of the template's one clip in seconds. The landings are checked against it, so it
    // must stay below the shortest gap of 5 s between flights, or two flocks would overlap.
    static constexpr float Flight = 3;

    BirdsTest()
    {
        AnimationPlayer& animation = flock->AddComponent<AnimationPlayer>();
        AnimationClip clip;
        clip.name = "fly";
        clip.length = Flight;
        animation.clips.push_back(clip);
        // Away from the origin, so that a copy left at its default position would not pass for one
        // placed at the park.
        park.transform().SetPosition({10, 2, -4});
    }

    // Counts flocks by their animation players. The template has one too but is detached from the
    // scene, so it is not counted; a test that adds another animation player to the scene would
    // upset the number.
    static int Flocks() { return static_cast<int>(SceneObject::FindAll<AnimationPlayer>().size()); }

    std::unique_ptr<SceneObject> flock = SceneObject::CreateDetached("Birds");
    SceneObject& park = SceneObject::Create("ParkBirds");
};

TEST_F(BirdsTest, NoBirdsAtTheCheaperQualityLevels)
{
    // Levels 2 and 3 lie on the two sides of the limit for birds. Both tests set the level before
    // adding the component.
    QualitySettings::SetLevel(2);
    BirdsBehaviour& birds = park.AddComponent<BirdsBehaviour>();
    birds.birdsTemplate = flock.get();
    // Far longer than the 4 s a first flock may take when birds are on, so an empty park here is
    // not just a long wait.
    RunUntil(40);
    EXPECT_FALSE(birds.Enabled());
    EXPECT_EQ(Flocks(), 0);
}

TEST_F(BirdsTest, AFlockFliesUpNowAndThenAndEachGoesAfterItsFlight)
{
    QualitySettings::SetLevel(3);
    // A fixed seed makes the drawn waits the same from run to run.
    Random::Seed(4711);
    BirdsBehaviour& birds = park.AddComponent<BirdsBehaviour>();
    birds.birdsTemplate = flock.get();
    engine.RunFrame();
    ASSERT_TRUE(birds.Enabled());
    EXPECT_GE(birds.birdTimer, 2);
    EXPECT_LE(birds.birdTimer, 4);
    EXPECT_EQ(birds.birdTimer, std::floor(birds.birdTimer)) << "whole seconds";

    std::vector<float> flights, landings;
    int seen = 0;
    while (Clock::Time() < 200) {
        engine.RunFrame();
        // Flights are found by the count rising and landings by it falling. That works because
        // flocks do not overlap: a gap is at least 5 s and a flight takes 3 s.
        const int now = Flocks();
        if (now > seen) {
            flights.push_back(Clock::Time());
            const std::vector<AnimationPlayer*> copies = SceneObject::FindAll<AnimationPlayer>();
            EXPECT_EQ(copies.back()->transform().Position(), park.transform().Position());
        }
        if (now < seen) landings.push_back(Clock::Time());
        ASSERT_LE(now, 1) << "one flight is over before the next";
        seen = now;
    }
    // The bounds alone guarantee more than this: a first flight at 4 s and gaps of 19 s still give
    // eleven flights in 200 s.
    ASSERT_GE(flights.size(), 8u);
    // The first wait is the short one of 2 to 4 s, unlike the 5 to 19 s between later flights. The
    // flock comes in a frame after the timer has run out, hence strictly more than 2 and a little
    // room above 4.
    EXPECT_GT(flights[0], 2);
    EXPECT_LE(flights[0], 4.02f);
    for (size_t k = 1; k < flights.size(); ++k) {
        const float gap = flights[k] - flights[k - 1];
        EXPECT_GE(gap, 5 - 0.02f) << "flight " << k;
        EXPECT_LE(gap, 19 + 0.02f) << "flight " << k;
    }
    // The last flock may still be in the air when the 200 s end, so there can be one landing fewer
    // than flights.
    ASSERT_GE(landings.size(), flights.size() - 1);
    for (size_t k = 0; k < landings.size(); ++k) EXPECT_NEAR(landings[k] - flights[k], Flight, 0.03f) << "flight " << k;
}

// --- lightning

class LightningTest : public RoadsidePropsTest {
protected:
    LightningTest()
    {
        // Dark before the first frame, so that the first change a recording sees is a flash being
        // shown.
        flash.SetActive(false);
        source.playOnAwake = false;
        lightning.lightning = &flash;
        lightning.Thunder = {thunder.get()};
    }

    // Starts the storm afresh on a seeded draw; the time it started.
    float Begin(uint32_t seed)
    {
        // The seed is set before the storm is switched on, so its waits are drawn from it.
        // Switching off first ends a storm that is already running; enabling alone would change
        // nothing on an enabled component.
        Random::Seed(seed);
        lightning.SetEnabled(false);
        lightning.SetEnabled(true);
        return Clock::Time();
    }

    enum class Step { Show, Thunder, Hide };
    struct Event {
        Step step;
        float time;
    };

    // Every change of the flash and every thunder, for the seconds.
    std::vector<Event> Record(float seconds)
    {
        std::vector<Event> events;
        bool lit = flash.ActiveSelf();
        // Shots played before the recording are part of the starting count and do not become
        // events.
        size_t shots = source.OneShotCount();
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) {
            engine.RunFrame();
            // State is compared once a frame, so event times are exact to 10 ms. Thunder is tested
            // before the flash, which keeps the expected order if thunder and the hiding after it
            // were ever seen in the same frame.
            if (source.OneShotCount() > shots) events.push_back({Step::Thunder, Clock::Time()});
            shots = source.OneShotCount();
            if (flash.ActiveSelf() != lit) events.push_back({flash.ActiveSelf() ? Step::Show : Step::Hide, Clock::Time()});
            lit = flash.ActiveSelf();
        }
        return events;
    }

    // show, thunder, hide, again and again, each wait in its bounds.
    static void ExpectStorm(const std::vector<Event>& events, float enabledAt)
    {
        // Nine events are three whole rounds. A round takes at most 30 + 2 + 0.1 = 32.1 s, so the
        // 300 s the tests record hold nine rounds even with the longest waits.
        ASSERT_GE(events.size(), 9u);
        float last = enabledAt;
        for (size_t k = 0; k < events.size(); ++k) {
            SCOPED_TRACE("event " + std::to_string(k));
            const Event& e = events[k];
            // Each wait runs from the event before it, and the first from the moment of enabling.
            // The bounds below are widened by 0.02 s, two frames, because a change shows up at the
            // end of a frame.
            const float wait = e.time - last;
            last = e.time;
            // The position in the round fixes which event must come. A second storm running
            // alongside would soon break this order or the 5 s minimum before a flash. A recording
            // that ends in mid-round is fine, as events are judged one by one.
            switch (k % 3) {
            case 0:
                ASSERT_EQ(e.step, Step::Show);
                EXPECT_GE(wait, 5 - 0.02f);
                EXPECT_LE(wait, 30 + 0.02f);
                break;
            case 1:
                ASSERT_EQ(e.step, Step::Thunder);
                EXPECT_GE(wait, 0.25f - 0.02f);
                EXPECT_LE(wait, 2 + 0.02f);
                break;
            default:
                ASSERT_EQ(e.step, Step::Hide);
                EXPECT_GE(wait, 0.05f - 0.02f);
                EXPECT_LE(wait, 0.1f + 0.02f);
            }
        }
    }

    // The order of these members matters: the flash, the source and the lightning are all made on
    // the storm object, so it has to be initialized first.
    SceneObject& storm = SceneObject::Create("Lightning");
    SceneObject& flash = AddChild(storm, "Flash");
    AudioSource& source = storm.AddComponent<AudioSource>();
    Lightning& lightning = storm.AddComponent<Lightning>();
    std::unique_ptr<AudioClip> thunder = std::make_unique<AudioClip>("thunder", 1, 1000, std::vector<float>(20, 0.1f));
};

TEST_F(LightningTest, AFlashThenThunderThenDarkAgainEachAfterItsRandomWait)
{
    const float start = Begin(99);
    ExpectStorm(Record(300), start);
}

TEST_F(LightningTest, EnabledAgainItRunsOneStormNotTwoAndNoFlashStaysLit)
{
    Begin(5);
    // The first flash comes within 30 s, so 60 s of recording cannot be empty. This proves a storm
    // is running before it is interrupted.
    ASSERT_FALSE(Record(60).empty());
    // Off in the middle of a flash, as when the rain stops.
    const float giveUp = Clock::Time() + 60;
    while (!flash.ActiveSelf() && Clock::Time() < giveUp) engine.RunFrame();
    // The wait above gives up after 60 s, well over the longest round of 32.1 s, so a storm that
    // has died fails here and does not hang the test.
    ASSERT_TRUE(flash.ActiveSelf());
    lightning.SetEnabled(false);
    // Checked without a frame in between: the flash must go out as part of disabling, since a
    // disabled component gets no later frame to do it in.
    EXPECT_FALSE(flash.ActiveSelf());
    engine.RunFrame();
    lightning.SetEnabled(true);
    // The clock moves only with frames, so this time also holds for the second enabling below. On,
    // off and on again within one frame would leave two storms running if disabling did not end
    // the first.
    const float enabledAt = Clock::Time();
    lightning.SetEnabled(false);
    lightning.SetEnabled(true);
    ExpectStorm(Record(300), enabledAt);
}

// --- the speed limiter

TEST_F(RoadsidePropsTest, TheSpeedLimiterRaisesTheDragWithTheSquaredSpeedAndCutsAboveTheLimit)
{
    struct Case {
        const char* name;
        float start, full, limit;
        Vector3 velocity;
        float drag;
        float speedAfter;
    };
    // The middle of the squared speeds, not of the speeds: (100 + 400) / 2 = 250, so about 15.8
    // and not 15. There the drag is halfway from the original 0.1 to the full 1, which is 0.55.
    const float halfway = std::sqrt((10.0f * 10 + 20.0f * 20) / 2);
    // In the case above the limit the velocity (24, 0, 32) has length 40 and is cut to 30, that is
    // to (18, 0, 24). The last two cases make the range between start and full drag zero, where a
    // plain interpolation would divide by zero.
    const Case cases[] = {
        {"below the start", 10, 20, 30, {0, 0, 5}, 0.1f, 5},
        {"at the start", 10, 20, 30, {0, 0, 10}, 0.1f, 10},
        {"halfway in the squared speed", 10, 20, 30, {halfway, 0, 0}, 0.55f, halfway},
        {"at the full-drag speed", 10, 20, 30, {0, 20, 0}, 1, 20},
        {"between full drag and the limit", 10, 20, 30, {0, 0, 25}, 1, 25},
        {"above the limit", 10, 20, 30, {24, 0, 32}, 1, 30},
        {"start and full drag equal, at them", 10, 10, 30, {0, 0, 10}, 0.1f, 10},
        {"start and full drag equal, above", 10, 10, 30, {0, 0, 10.5f}, 1, 10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& object = SceneObject::Create("Limited");
        // The object stays inactive until the limits are set, because the limiter takes them over
        // when it wakes. Limits set after that would miss the squaring.
        object.SetActive(false);
        RigidBody& body = object.AddComponent<RigidBody>();
        body.drag = 0.1f;
        body.useGravity = false;
        SimpleVelocityLimiter& limiter = object.AddComponent<SimpleVelocityLimiter>();
        limiter.dragStartVelocity = c.start;
        limiter.dragMaxVelocity = c.full;
        limiter.maxVelocity = c.limit;
        object.SetActive(true);
        EXPECT_FLOAT_EQ(limiter.originalDrag, 0.1f);
        // On waking the limiter replaces the limit by its square, so 30 becomes 900 and can be
        // compared with a squared speed. Code that changes the field later has to write a squared
        // value.
        EXPECT_FLOAT_EQ(limiter.maxVelocity, c.limit * c.limit);
        body.SetVelocity(c.velocity);
        // Called directly instead of running the engine, so the body is not moved or slowed by the
        // new drag before the speed is checked.
        limiter.OnPhysicsStep();
        EXPECT_NEAR(body.drag, c.drag, 1e-4f);
        EXPECT_TRUE(std::isfinite(body.drag));
        EXPECT_NEAR(body.Velocity().Magnitude(), c.speedAfter, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(body.Velocity(), c.velocity), 0, 0.01f) << "the same direction";
        DestroyNow(&object);
    }
}

// --- trigger zones

class TriggerPropsTest : public RoadsidePropsTest {
protected:
    BoxCollider& Visitor(const char* name)
    {
        SceneObject& object = SceneObject::Create(name);
        object.AddComponent<RigidBody>().useGravity = false;
        return object.AddComponent<BoxCollider>();
    }

    SceneObject& zone = SceneObject::Create("Zone");
    BoxCollider& truck = Visitor("Truck");
    BoxCollider& trailer = Visitor("Trailer");
};

// The zone's renderers as seen after each step: truck in, trailer in, truck out, trailer out.
TEST_F(TriggerPropsTest, TheZonesFollowWhetherAnythingIsInsideUntilTheLastLeaves)
{
    SceneObject& tunnel = SceneObject::Create("Tunnel");
    MeshRenderer& wall = AddChild(tunnel, "Wall").AddComponent<MeshRenderer>();
    MeshRenderer& roof = AddChild(tunnel, "Roof").AddComponent<MeshRenderer>();
    SceneObject& hiding = SceneObject::Create("Hiding");
    // Inactive while the target is assigned: the renderers under it are collected on waking, and
    // the list would be empty if the target came later.
    hiding.SetActive(false);
    hiding.AddComponent<DisableObjects>().theObject = &tunnel;
    hiding.SetActive(true);
    DisableObjects& hider = *hiding.GetComponent<DisableObjects>();
    EXPECT_EQ(hider.renders.size(), 2u);

    SceneObject& sign = SceneObject::Create("Sign");
    MeshRenderer& signRenderer = sign.AddComponent<MeshRenderer>();
    ToggleObjectTrigger& toggle = sign.AddComponent<ToggleObjectTrigger>();
    EXPECT_FALSE(signRenderer.Enabled()) << "hidden when made";

    SceneObject& water = SceneObject::Create("Water");
    MeshRenderer& nearWater = AddChild(water, "Near").AddComponent<MeshRenderer>();
    MeshRenderer& farWater = AddChild(water, "Far").AddComponent<MeshRenderer>();
    // The two water objects have to be known when the component wakes, since that is when it shows
    // the far one and hides the near one.
    water.SetActive(false);
    ShowOnlyOneWaterObject& lake = water.AddComponent<ShowOnlyOneWaterObject>();
    lake.nearWaterObject = &nearWater.Owner();
    lake.farWaterObject = &farWater.Owner();
    water.SetActive(true);
    EXPECT_FALSE(nearWater.Enabled());
    EXPECT_TRUE(farWater.Enabled());

    struct Step {
        const char* name;
        BoxCollider* who;
        bool enters;
        bool inside;
    };
    // The third step is the telling one: the truck leaves while the trailer is still inside, so a
    // plain flag cleared on exit would fail. The last two steps show that the count is back at
    // zero after everyone has left.
    const Step steps[] = {{"truck in", &truck, true, true},
                          {"trailer in", &trailer, true, true},
                          {"truck out", &truck, false, true},
                          {"trailer out", &trailer, false, false},
                          {"truck in again", &truck, true, true},
                          {"truck out again", &truck, false, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The handlers are called by hand, so all three props get the same sequence without bodies
        // moving through real zones.
        for (Component* prop : std::vector<Component*>{&hider, &toggle, &lake}) {
            if (s.enters) prop->OnTriggerEnter(*s.who);
            else prop->OnTriggerExit(*s.who);
        }
        EXPECT_EQ(wall.Enabled(), !s.inside);
        EXPECT_EQ(roof.Enabled(), !s.inside);
        EXPECT_EQ(signRenderer.Enabled(), s.inside);
        EXPECT_EQ(lake.near, s.inside);
        EXPECT_EQ(nearWater.Enabled(), s.inside);
        EXPECT_EQ(farWater.Enabled(), !s.inside);
    }
}

TEST_F(TriggerPropsTest, NothingToHideKeepsAnEmptyList)
{
    // With no target object set, entering and leaving must both pass without touching a renderer.
    DisableObjects& hider = zone.AddComponent<DisableObjects>();
    EXPECT_TRUE(hider.renders.empty());
    hider.OnTriggerEnter(truck);
    hider.OnTriggerExit(truck);
}

// --- rotation and falling

TEST_F(RoadsidePropsTest, ALockedRotationStaysUnderATurningParent)
{
    SceneObject& holder = SceneObject::Create("Holder");
    holder.transform().SetRotation(Quaternion::FromEuler(0, 30, 0));
    SceneObject& sign = AddChild(holder, "Sign", {0, 2, 0});
    sign.transform().SetLocalRotation(Quaternion::FromEuler(10, 0, 0));
    // The world rotation, made of the holder's 30 degrees and the sign's own 10. It is read before
    // the lock is added, so it is the value the lock has to keep.
    const Quaternion kept = sign.transform().Rotation();
    sign.AddComponent<LockRotation>();
    for (int frame = 0; frame < 30; ++frame) {
        holder.transform().Rotate({0, 3, 5});
        engine.RunFrame();
        EXPECT_TRUE(Quaternion::Approximately(sign.transform().Rotation(), kept, 0.01f)) << "frame " << frame;
    }
    // Makes sure the holder really turned; otherwise the checks in the loop would pass without a
    // lock.
    EXPECT_FALSE(Quaternion::Approximately(holder.transform().Rotation(), Quaternion::FromEuler(0, 30, 0), 1));
}

TEST_F(RoadsidePropsTest, AFallingObjectFallsWhenAVehicleBodyHitsItButNotForOtherBodies)
{
    for (int layer : {0, FallingObject::KnockingLayer}) {
        SCOPED_TRACE("hit by a body on layer " + std::to_string(layer));
        SceneObject& pole = SceneObject::Create("Pole");
        pole.transform().SetPosition({0, 0, 0});
        pole.AddComponent<BoxCollider>();
        // Kinematic, so the pole hangs in place until it is knocked. The body is added before the
        // falling object, which picks it up when it is made.
        pole.AddComponent<RigidBody>().isKinematic = true;
        FallingObject& falling = pole.AddComponent<FallingObject>();
        ASSERT_EQ(falling.rigidbody.Get(), pole.GetComponent<RigidBody>());

        SceneObject& car = SceneObject::Create("Car");
        car.layer = layer;
        // The car is dropped from above, and gravity brings it onto the pole within the second
        // that is run.
        car.transform().SetPosition({0, 1.5f, 0});
        car.AddComponent<BoxCollider>();
        car.AddComponent<RigidBody>();
        engine.RunFor(1);
        // The pole is released by becoming non-kinematic. The round on layer 0 has the same impact
        // and must leave it fixed.
        EXPECT_EQ(falling.rigidbody->isKinematic, layer != FallingObject::KnockingLayer);
        // Both go before the next round, whose pole and car are created in the same places.
        DestroyNow(&pole);
        DestroyNow(&car);
    }
}

// --- the rendering props, where the renderer has their hooks

TEST_F(RoadsidePropsTest, TheRenderingPropsActOnMaterialsMeshesLightsAndTheCamera)
{
    SceneObject& box = SceneObject::Create("Sign");
    box.transform().SetPosition({3, 1, 0});
    MeshRenderer& renderer = box.AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveMesh::Box;
    // Holding the pointer keeps the original mesh at hand after the renderer has been given
    // another one, so the two can be compared.
    const std::shared_ptr<Mesh> primitive = renderer.SharedMesh();
    const Vector3 corner = primitive->positions.front();
    box.AddComponent<RotatePivot180>();
    EXPECT_EQ(primitive->positions.front(), corner) << "the shared primitive is left as it was";
    // Half a turn about the vertical axis negates x and z and leaves y. The component has to work
    // on a copy, because a change to the primitive would turn other boxes that share it.
    const Vector3 turned = renderer.SharedMesh()->positions.front();
    EXPECT_NEAR(turned.x, -corner.x, 1e-5f);
    EXPECT_NEAR(turned.y, corner.y, 1e-5f);
    EXPECT_NEAR(turned.z, -corner.z, 1e-5f);

    SceneObject& cameraObject = SceneObject::Create("Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    LODcam& lod = SceneObject::Create("LOD").AddComponent<LODcam>();
    lod.lodDistances[15] = 120;
    lod.lodDistances[16] = 300;

    Light& light = box.AddComponent<Light>();
    box.AddComponent<LightFlicker>();
    SceneObject& spinner = SceneObject::Create("Spinner");
    Rotate& rotate = spinner.AddComponent<Rotate>();
    // The length of the axis multiplies the rate, so this turns at 2 x 45 = 90 degrees a second
    // and not at 45.
    rotate.axis = {0, 2, 0};
    rotate.rate = 45;

    Generate2DReflection& reflection = SceneObject::Create("Chrome").AddComponent<Generate2DReflection>();
    reflection.reflectingMaterial = std::make_shared<Material>();
    reflection.staticCubemap = Texture::Create(4, 4);
    ScreenWater& wet = cameraObject.AddComponent<ScreenWater>();

    // Both start outside the expected range of 1.5 to 1.85, so the first frame replaces them. Had
    // the light stayed at one value, the difference checked below would be zero.
    float lowest = 10, highest = 0;
    while (Clock::Time() < 1) {
        engine.RunFrame();
        lowest = std::min(lowest, light.intensity);
        highest = std::max(highest, light.intensity);
    }
    EXPECT_GE(lowest, 1.5f);
    EXPECT_LE(highest, 1.85f);
    EXPECT_GT(highest - lowest, 0.1f) << "it flickers";
    EXPECT_EQ(camera.layerCullDistances[15], 120);
    EXPECT_EQ(camera.layerCullDistances[16], 300);
    // One frame turns it by 0.9 degrees, so the tolerance of 1 allows for an extra frame caused by
    // rounding in the loop's time check.
    EXPECT_NEAR(spinner.transform().EulerAngles().y, 90, 1) << "2 x 45 degrees a second";
    EXPECT_EQ(reflection.reflectingMaterial->GetTexture("_Cube"), reflection.staticCubemap);
    EXPECT_FALSE(wet.Enabled()) << "no image effects here";
}

TEST_F(RoadsidePropsTest, ASignpostsNamesSitALittleLeftOfTheirPlaces)
{
    SceneObject& post = SceneObject::Create("DirectionSign");
    // Kept inactive until the texts and arrows are assigned, because the shift is applied on
    // waking and no frame is run in this test.
    post.SetActive(false);
    // With the post turned a quarter, a shift along the world's axes would show up as a wrong
    // local position.
    post.transform().SetRotation(Quaternion::FromEuler(0, 90, 0));
    DirectionSign& sign = post.AddComponent<DirectionSign>();
    std::vector<SceneObject*> names;
    for (Ref<TextMesh>* text : {&sign.city0_textmesh, &sign.city1_textmesh, &sign.city2_textmesh}) {
        // The names sit at heights 0, 1 and 2, so the check also shows that the shift leaves the
        // height alone: the second goes from (0, 1, 0) to (-0.2, 1, 0).
        SceneObject& name = AddChild(post, "Name", {0, static_cast<float>(names.size()), 0});
        *text = &name.AddComponent<TextMesh>();
        names.push_back(&name);
    }
    SceneObject& arrows = AddChild(post, "Arrows", {1, 0, 0});
    sign.city0_arrows = &arrows;
    post.SetActive(true);
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_LT(Vector3::Distance(names[k]->transform().LocalPosition(), {-0.2f, static_cast<float>(k), 0}), 1e-5f);
    }
    // The shift applies to the names; the arrows keep their place.
    EXPECT_EQ(arrows.transform().LocalPosition(), Vector3(1, 0, 0));
}

} // namespace
