/*
 * Checks how the truck's sound component turns readings into volumes, pitches and clips, with no
 * real driving behind them. Rig builds the truck and fills its clip slots; Started runs the frame
 * in which the component makes its audio sources, so it must come before anything is mixed. A test
 * then fills a StepReading, a FrameReading or a Contact, hands it straight to the component and
 * reads the sources back. The engine, gearbox and wheel tables share one component across their
 * cases, so levels carry over unless the loop resets them; the valve and crash tables build a new
 * truck for each case.
 */
#include "career/Level.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "platform/vehicle/SurfaceTable.h"
#include "platform/vehicle/VehicleWheel.h"
#include "truck/SoundController.h"
#include "truck/VehicleResourcesData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Step = SoundController::StepReading;
using Wheel = SoundController::WheelReading;

// The name matters more than the samples: tests compare it to tell which clip a source ended up
// with. The constant 0.25 just keeps the clip from being silent.
std::unique_ptr<AudioClip> Clip(const std::string& name)
{
    return std::make_unique<AudioClip>(name, 1, 8000, std::vector<float>(8000, 0.25f));
}

// A four-wheeled rig of hand-made parts: the sound component with a clip in every slot, and a
// surface table unless told otherwise. Nothing drives it: each test hands the mixing its readings.
class SoundControllerTest : public ::testing::Test {
protected:
    // The content roots must be set before a test loads anything, since the blow-off test reads a
    // real asset through Resources. The settings go to memory and Level is reset so that no stored
    // choice from another test or from disk shows through.
    SoundControllerTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        engine = std::make_unique<Engine>();
    }
    ~SoundControllerTest() override
    {
        // The engine goes first, while the clips its sources point at still exist: members are
        // destroyed only after this body has run. Only then are the roots and the stored state put
        // back for the next test.
        engine.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // Builds the truck but runs no frame, so the returned component has its clips and no sources
    // yet. Fields that are read at start can still be changed between this call and Started.
    SoundController& Rig(bool withSurfaces = true)
    {
        SceneObject& truck = SceneObject::Create("truck");
        truck.transform().SetPosition({100, 0, 200}); // away from the origin: sources stay in its frame
        for (int k = 0; k < 4; ++k) {
            SceneObject& wheel = SceneObject::Create("Wheel" + std::to_string(k));
            wheel.transform().SetParent(&truck.transform(), false);
            // Even wheels sit on the left and odd ones on the right, the first two in front. Wheel
            // 2, for instance, lands at (-1, 0.5, -2), which is where the source test later looks
            // for its skid sound.
            wheel.transform().SetLocalPosition({k % 2 ? 1.0f : -1.0f, 0.5f, k < 2 ? 2.0f : -2.0f});
            wheel.AddComponent<VehicleWheel>();
        }
        if (withSurfaces) truck.AddComponent<SurfaceTable>();
        SceneObject& engineMount = SceneObject::Create("Engine");
        engineMount.transform().SetParent(&truck.transform(), false);
        engineMount.transform().SetLocalPosition({0, 1, 2});
        auto& sounds = truck.AddComponent<SoundController>();
        // Pairs each clip slot, as a pointer to member, with the name its clip gets, so one loop
        // fills them all. A test that expects "sand" or "shift" relies on these names.
        for (auto [slot, name] : std::initializer_list<std::pair<Ref<AudioClip> SoundController::*, const char*>>{
                 {&SoundController::engineThrottle, "throttle"}, {&SoundController::engineNoThrottle, "idle"},
                 {&SoundController::startEngine, "starter"}, {&SoundController::transmission, "whine"},
                 {&SoundController::brakeNoise, "brake"}, {&SoundController::skid, "skid"},
                 {&SoundController::crashHiSpeed, "crash high"}, {&SoundController::crashLowSpeed, "crash low"},
                 {&SoundController::scrapeNoise, "scrape"}, {&SoundController::ABSTrigger, "abs"},
                 {&SoundController::shiftTrigger, "shift"}, {&SoundController::wind, "wind"},
                 {&SoundController::rollingNoiseGrass, "grass"}, {&SoundController::rollingNoiseSand, "sand"},
                 {&SoundController::rollingNoiseOffroad, "offroad"}}) {
            // The slots hold references to clips owned here. Each clip has its own allocation, so
            // growing the vector moves the pointers and not the clips, and the slots filled
            // earlier stay valid.
            clips.push_back(Clip(name));
            sounds.*slot = clips.back().get();
        }
        sounds.enginePosition = &engineMount;
        return sounds;
    }

    // Starts the component as the first frame does.
    SoundController& Started(SoundController& sounds)
    {
        engine->RunFrame();
        return sounds;
    }

    // A reading with only the engine part filled in. Body, wheels and gearbox ratios keep their
    // defaults, and the caller adds what its case needs.
    static Step Running(float rpm, float maxRpm, float throttle)
    {
        Step step;
        step.hasDrivetrain = true;
        step.rpm = rpm;
        step.maxRpm = maxRpm;
        step.throttle = throttle;
        return step;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::unique_ptr<AudioClip>> clips;
};

// Pins down what the first frame creates: how many sources, where they sit, and which of them are
// already playing. The mixing later only sets the volume of loops such as the engine's, so they
// have to be running from the start at volume 0.
TEST_F(SoundControllerTest, BeforeTheFirstFrameItMakesItsSourcesOnChildObjects)
{
    SoundController& sounds = Started(Rig());
    ASSERT_EQ(sounds.axles.size(), 4u);
    ASSERT_EQ(sounds.skidSource.size(), 4u);
    ASSERT_EQ(sounds.rollingNoiseSource.size(), 4u);
    int made = 0;
    // Counts only children named "audio"; the four wheels and the engine mount are children of the
    // truck too and must not be included.
    for (int i = 0; i < sounds.transform().ChildCount(); ++i) made += sounds.transform().GetChild(i)->Owner().name == "audio";
    // Five for the two engine loops, the whine, the brakes and the starter, four skids, six for
    // the two crashes, scrape, ABS, gear change and wind, and four rolling loops: 19 in all.
    EXPECT_EQ(made, 5 + 4 + 6 + 4);

    struct Made {
        const char* what;
        AudioSource* source;
        bool loop, playing;
        float volume, minDistance;
    };
    // The starter and the rolling loops are set to loop but not yet playing: a later step starts
    // them when they are needed. The one-shot kinds begin at an audible volume instead of 0.
    const Made table[] = {
        {"throttle loop", sounds.engineThrottleSource.Get(), true, true, 0, 5},
        {"idle loop", sounds.engineNoThrottleSource.Get(), true, true, 0, 5},
        {"whine", sounds.transmissionSource.Get(), true, true, 0, 1},
        {"brakes", sounds.brakeNoiseSource.Get(), true, true, 0, 1},
        {"starter", sounds.startEngineSource.Get(), true, false, 1, 1},
        {"skid", sounds.skidSource[2].Get(), true, true, 0, 1},
        {"hard crash", sounds.crashHiSpeedSource.Get(), false, false, 1, 1},
        {"scrape", sounds.scrapeNoiseSource.Get(), false, false, 1, 1},
        {"abs", sounds.ABSTriggerSource.Get(), false, false, 0.2f, 1},
        {"wind", sounds.windSource.Get(), true, true, 0, 1},
        {"rolling", sounds.rollingNoiseSource[1].Get(), true, false, 0, 1},
    };
    for (const Made& m : table) {
        ASSERT_NE(m.source, nullptr) << m.what;
        EXPECT_EQ(m.source->loop, m.loop) << m.what;
        EXPECT_EQ(m.source->IsPlaying(), m.playing) << m.what;
        EXPECT_FLOAT_EQ(m.source->volume, m.volume) << m.what;
        EXPECT_FLOAT_EQ(m.source->minDistance, m.minDistance) << m.what;
        EXPECT_EQ(m.source->spatialBlend, 0.0f) << m.what << " is flat";
    }
    // The engine loop sits at the engine mount and each skid source at its own wheel, both
    // measured in the truck's frame. The truck stands at (100, 0, 200), so a source placed in
    // world coordinates would miss by far.
    EXPECT_LT((sounds.engineThrottleSource->transform().LocalPosition() - Vector3{0, 1, 2}).Magnitude(), 1e-4f);
    EXPECT_LT((sounds.skidSource[2]->transform().LocalPosition() - Vector3{-1, 0.5f, -2}).Magnitude(), 1e-4f);
    EXPECT_EQ(sounds.rollingNoiseSource[1]->clip.Get(), sounds.rollingNoiseGrass.Get());
}

// The reading says grass but hasSurfaces stays false, so the surface must be ignored. The skid is
// then 10 of slip times 0.00875, or 0.0875, where grass with a table would have silenced it.
TEST_F(SoundControllerTest, WithoutASurfaceTableThereIsNoRollingNoise)
{
    SoundController& sounds = Started(Rig(false));
    EXPECT_TRUE(sounds.rollingNoiseSource.empty());
    Step step;
    step.wheels = {Wheel{10, 20, false, true, SurfaceKind::Grass}};
    sounds.MixStep(step);
    EXPECT_FLOAT_EQ(sounds.skidSource[0]->volume, 0.0875f) << "no table: the skid stands";
}

struct EngineCase {
    const char* what;
    float rpm, maxRpm, throttle;
    bool playsounds;
    float throttleVolume, throttlePitch, idleVolume, idlePitch;
};

// At half speed and half throttle, x is 0.5: the throttle loop gets 0.5 * 0.35 * 0.7 = 0.1225, the
// idle loop 0.5 * 0.35 * 0.5 = 0.0875, and both play at pitch 1. A maximum of 0 rpm must count as
// x = 0 instead of dividing by it.
TEST_F(SoundControllerTest, TheEngineLoopsFollowEngineSpeedAndThrottle)
{
    SoundController& sounds = Started(Rig());
    const EngineCase cases[] = {
        {"limiter, full throttle", 2500, 2500, 1, true, 0.42f, 1.5f, 0, 1.5f},
        {"idling at a third, no throttle", 2500 / 3.0f, 2500, 0, true, 0.35f / 3 * 0.2f, 0.5f + 1 / 3.0f, 0.35f / 3,
         0.5f + 1 / 3.0f},
        {"half throttle at half speed", 1250, 2500, 0.5f, true, 0.5f * 0.35f * 0.7f, 1.0f, 0.5f * 0.5f * 0.35f, 1.0f},
        {"no maximum rpm reads as standing", 800, 0, 1, true, 0, 0.5f, 0, 0.5f},
        {"sounds off", 2500, 2500, 1, false, 0, 0.5f, 0, 0.5f},
    };
    for (const EngineCase& c : cases) {
        // A level from before, so a step that leaves it alone shows.
        sounds.engineThrottleSource->volume = sounds.engineNoThrottleSource->volume = 0.9f;
        // With the sounds off the expected pitch is this same 0.5, so that case shows the pitch
        // does not follow the 2500 rpm in its reading, which would give 1.5.
        sounds.engineThrottleSource->pitch = sounds.engineNoThrottleSource->pitch = 0.5f;
        sounds.playsounds = c.playsounds;
        sounds.MixStep(Running(c.rpm, c.maxRpm, c.throttle));
        EXPECT_NEAR(sounds.engineThrottleSource->volume, c.throttleVolume, 1e-4f) << c.what;
        EXPECT_NEAR(sounds.engineThrottleSource->pitch, c.throttlePitch, 1e-4f) << c.what;
        EXPECT_NEAR(sounds.engineNoThrottleSource->volume, c.idleVolume, 1e-4f) << c.what;
        EXPECT_NEAR(sounds.engineNoThrottleSource->pitch, c.idlePitch, 1e-4f) << c.what;
    }
}

// The same reading is mixed twice and only playsounds changes in between, so the silence can come
// from nothing else. One wheel slides on its rim on the road and the other rolls on grass, because
// a single wheel does not give both a skid and a rolling noise.
TEST_F(SoundControllerTest, WithSoundsOffEveryMixedLoopFallsSilentAndTheRimLetsGo)
{
    SoundController& sounds = Started(Rig());
    Step moving = Running(1500, 2500, 1);
    moving.hasBody = true;
    moving.bodySpeed = 25;
    moving.clutch = 1;
    moving.ratio = moving.lastRatio = 1;
    moving.differentialSpeed = 40;
    moving.hasSurfaces = true;
    moving.wheels = {Wheel{20, 40, true, true, SurfaceKind::Road}, Wheel{20, 40, false, true, SurfaceKind::Grass}};
    sounds.MixStep(moving);
    // These levels must be above zero first; otherwise the silence checked below would prove
    // nothing.
    ASSERT_GT(sounds.windSource->volume, 0);
    ASSERT_GT(sounds.skidSource[0]->volume, 0);
    ASSERT_GT(sounds.rollingNoiseSource[1]->volume, 0);
    ASSERT_TRUE(sounds.rimScraping);

    sounds.playsounds = false;
    sounds.MixStep(moving);
    for (AudioSource* loop : {sounds.engineThrottleSource.Get(), sounds.engineNoThrottleSource.Get(),
                              sounds.transmissionSource.Get(), sounds.windSource.Get(), sounds.skidSource[0].Get(),
                              sounds.rollingNoiseSource[1].Get()})
        EXPECT_EQ(loop->volume, 0.0f) << loop->clip->Name();
    // The rim mark has to be dropped as well, since a contact that ends leaves the scrape looping
    // for as long as the mark is set.
    EXPECT_FALSE(sounds.rimScraping);
    EXPECT_FALSE(sounds.scrapeNoiseSource->loop) << "the scrape runs out instead of ringing on";
}

// One gearbox reading and its whine. With r = |ratio / lastRatio|, the expected volume is the
// direction's base volume divided by r, times 0.75 off the throttle, and the pitch is r times
// |differentialSpeed| * 0.01.
struct WhineCase {
    const char* what;
    float clutch, ratio, throttle, differentialSpeed;
    float volume, pitch;
};

TEST_F(SoundControllerTest, TheGearboxWhinesByGearAndDirection)
{
    SoundController& sounds = Started(Rig());
    // Differs from the 0.5 that the forward cases expect, so the reverse case fails if the forward
    // volume is used for it.
    sounds.transmissionVolumeReverse = 0.4f;
    const float top = 0.82f;
    const float reverse = std::abs(-11.7f / top);
    // First gear has r = 13 / 0.82, about 15.9: the volume drops to about 0.032 while the pitch at
    // a speed of 5 rises to about 0.79. Top gear has r = 1, so at a speed of 40 it gives 0.5 and
    // 0.4.
    const WhineCase cases[] = {
        {"clutch open", 0, 13, 1, 30, 0, 0.7f},
        {"neutral", 1, 0, 1, 30, 0, 0.7f},
        {"reverse, off throttle", 1, -11.7f, 0, -5, 0.4f * 0.75f / reverse, reverse * 0.05f},
        {"top gear, full throttle", 1, top, 1, 40, 0.5f, 0.4f},
        {"top gear, off throttle", 1, top, 0, 40, 0.375f, 0.4f},
        {"first gear, a quiet high whine", 1, 13, 1, 5, 0.5f * top / 13, 13 / top * 0.05f},
    };
    for (const WhineCase& c : cases) {
        // A known pitch before each case: with the clutch open or in neutral the whine is silenced
        // but its pitch must stay at this 0.7.
        sounds.transmissionSource->pitch = 0.7f;
        Step step = Running(1500, 2500, c.throttle);
        step.clutch = c.clutch;
        step.ratio = c.ratio;
        step.lastRatio = top;
        step.differentialSpeed = c.differentialSpeed;
        sounds.MixStep(step);
        EXPECT_NEAR(sounds.transmissionSource->volume, c.volume, 1e-4f) << c.what;
        EXPECT_NEAR(sounds.transmissionSource->pitch, c.pitch, 1e-4f) << c.what;
    }
}

// One wheel reading and its expected noise. The first two numbers of the wheel are its slip and
// its rolling speed, followed by whether it scrapes on its rim, whether it touches the ground, and
// the surface.
struct WheelCase {
    const char* what;
    Wheel wheel;
    float slipScale;
    float skid, rolling;
    const char* rollingClip; // the rolling loop's clip afterwards; null where it is left alone
};

// On road the skid is slip * scale * 0.00875, capped at skidVolume: 22.2 at scale 5 would give
// 0.97 and comes out at 0.8. On soft ground the rolling noise is speed * 0.01 + slip * 0.035, so
// 20 and 10 give 0.2 + 0.35 = 0.55. Results of 0.01 or less are dropped to 0, which the pairs just
// below and above that level check.
TEST_F(SoundControllerTest, TheWheelsSoundByTheirGround)
{
    SoundController& sounds = Started(Rig());
    sounds.skidVolume = 0.8f;
    // 80 km/h locked: 22.2 m/s of sliding.
    const WheelCase cases[] = {
        {"road, sliding", {10, 20, false, true, SurfaceKind::Road}, 1, 0.0875f, 0, nullptr},
        {"no material counts as road", {10, 20, false, true, SurfaceKind::None}, 1, 0.0875f, 0, nullptr},
        {"grass: rolling noise, no skid", {10, 20, false, true, SurfaceKind::Grass}, 1, 0, 0.55f, "grass"},
        {"sand", {0, 30, false, true, SurfaceKind::Sand}, 1, 0, 0.3f, "sand"},
        {"off-road", {2, 40, false, true, SurfaceKind::Offroad}, 1, 0, 0.47f, "offroad"},
        {"grass, off the ground", {10, 20, false, false, SurfaceKind::Grass}, 1, 0, 0, "grass"},
        {"skid at 0.00875 is dropped", {1, 0, false, true, SurfaceKind::Road}, 1, 0, 0, nullptr},
        {"skid at 0.0105 is kept", {1.2f, 0, false, true, SurfaceKind::Road}, 1, 0.0105f, 0, nullptr},
        {"rolling at 0.01 is dropped", {0, 1, false, true, SurfaceKind::Grass}, 1, 0, 0, "grass"},
        {"rolling at 0.012 is kept", {0, 1.2f, false, true, SurfaceKind::Grass}, 1, 0, 0.012f, "grass"},
        {"locked at 80 km/h, slip scale 1", {22.2f, 0, false, true, SurfaceKind::Road}, 1, 0.194f, 0, nullptr},
        {"locked at 80 km/h, the template's scale", {22.2f, 0, false, true, SurfaceKind::Road}, 5, 0.8f, 0, nullptr},
        {"a backward slide counts the same", {-10, -20, false, true, SurfaceKind::Road}, 1, 0.0875f, 0, nullptr},
    };
    for (const WheelCase& c : cases) {
        sounds.slipVelocityScale = c.slipScale;
        // Back to grass before each case, so that finding "sand" or "offroad" afterwards proves
        // this step changed the clip.
        sounds.rollingNoiseSource[0]->clip = sounds.rollingNoiseGrass;
        Step step;
        step.hasSurfaces = true;
        step.wheels = {c.wheel};
        sounds.MixStep(step);
        EXPECT_NEAR(sounds.skidSource[0]->volume, c.skid, 1e-3f) << c.what;
        EXPECT_NEAR(sounds.rollingNoiseSource[0]->volume, c.rolling, 1e-3f) << c.what;
        if (c.rollingClip) {
            EXPECT_EQ(sounds.rollingNoiseSource[0]->clip->Name(), c.rollingClip) << c.what;
            EXPECT_TRUE(sounds.rollingNoiseSource[0]->IsPlaying()) << c.what;
        }
        // Stopped after each case, so that IsPlaying in the next one can only come from its own
        // step.
        sounds.rollingNoiseSource[0]->Stop();
    }
}

// The scraping wheel comes first and three quiet ones follow, which would catch a loop that lets
// the last wheel decide for all. The volume is 30 * 0.01 from rolling plus 2 * 5 * 0.035 from the
// scaled slip: 0.3 + 0.35.
TEST_F(SoundControllerTest, AnyWheelOnItsRimKeepsTheScrapeGoing)
{
    SoundController& sounds = Started(Rig());
    sounds.slipVelocityScale = 5;
    Step step;
    step.wheels = {Wheel{2, 30, true, true, SurfaceKind::Road}, Wheel{}, Wheel{}, Wheel{}};
    sounds.MixStep(step);
    EXPECT_TRUE(sounds.rimScraping);
    EXPECT_TRUE(sounds.scrapeNoiseSource->loop) << "the last wheel, not scraping, does not stop it";
    EXPECT_TRUE(sounds.scrapeNoiseSource->IsPlaying());
    EXPECT_NEAR(sounds.scrapeNoiseSource->volume, 0.3f + 0.35f, 1e-4f);

    step.wheels[0].rimScraping = false;
    sounds.MixStep(step);
    EXPECT_FALSE(sounds.rimScraping);
    EXPECT_FALSE(sounds.scrapeNoiseSource->loop);
}

// Direction does not matter, so 25 forward and 25 backward both give 0.15. In plain proportion a
// speed of 400 would give 2.4; the expected 1 shows the cap.
TEST_F(SoundControllerTest, WindRisesWithSpeed)
{
    SoundController& sounds = Started(Rig());
    Step step;
    step.hasBody = true;
    for (auto [speed, volume] : {std::pair{0.0f, 0.0f}, {25.0f, 0.15f}, {-25.0f, 0.15f}, {400.0f, 1.0f}}) {
        step.bodySpeed = speed;
        sounds.MixStep(step);
        EXPECT_NEAR(sounds.windSource->volume, volume, 1e-5f) << speed;
    }
}

// FrameStep handles what goes by the frame and not by the physics step. The starter needs
// startEngine together with an rpm below minRpm, and reaching 600 exactly is enough to stop it
// although startEngine is still set.
TEST_F(SoundControllerTest, TheFrameStepClicksTheAbsFollowsTheBrakeAndCranks)
{
    SoundController& sounds = Started(Rig());
    SoundController::FrameReading frame;
    frame.hasController = true;
    frame.brake = 1;
    frame.averageWheelVelo = -5;
    frame.absEngaged = true;
    sounds.FrameStep(frame);
    sounds.FrameStep(frame);
    // The level is brake * |average wheel speed| * 0.02: here 1 * 5, and further down 0.5 * 10, so
    // both come to 0.1 and the negative speed counts like a positive one.
    EXPECT_NEAR(sounds.brakeNoiseSource->volume, 0.5f * 0.2f, 1e-5f);
    EXPECT_EQ(sounds.ABSTriggerSource->OneShotCount(), 2u) << "once more every frame while it acts";

    frame.hasDrivetrain = true;
    frame.startEngine = true;
    frame.rpm = 200;
    frame.minRpm = 600;
    sounds.FrameStep(frame);
    EXPECT_TRUE(sounds.startEngineSource->IsPlaying());
    frame.rpm = 600;
    sounds.FrameStep(frame);
    EXPECT_FALSE(sounds.startEngineSource->IsPlaying()) << "stops once the engine runs";

    sounds.playsounds = false;
    frame = {};
    frame.hasController = true;
    frame.brake = 0.5f;
    frame.averageWheelVelo = 10;
    sounds.FrameStep(frame);
    EXPECT_NEAR(sounds.brakeNoiseSource->volume, 0.1f, 1e-5f) << "the brakes are heard with the engine sounds off";
    EXPECT_FLOAT_EQ(sounds.AverageWheelVelo(), 0.0f) << "wheels that never turned";
}

// The average must not divide by a wheel count of zero, and MixStep must stop at the sources it
// has, even when the reading lists more wheels. This truck has no clips either.
TEST_F(SoundControllerTest, NoWheelsAverageNothingAndMixNothing)
{
    SceneObject& bare = SceneObject::Create("bare");
    auto& sounds = bare.AddComponent<SoundController>();
    engine->RunFrame();
    EXPECT_EQ(sounds.AverageWheelVelo(), 0.0f);
    Step step = Running(1000, 2500, 0.5f);
    step.wheels = {Wheel{30, 30, true, true, SurfaceKind::Grass}}; // more readings than sources
    sounds.MixStep(step);
    EXPECT_FALSE(sounds.rimScraping) << "a wheel without a skid source is skipped";
}

struct BlowoffCase {
    const char* what;
    int stored;
    size_t clipsKept;
    int expected; // the index in sound_blowoff, -1 for the template's clip
    bool logged;
};

// The valve is looked up while the component starts, so the stored number and the clip list must
// both be in place before Started. A number with no clip behind it falls back to the template's
// sound; it is logged for valve 1 with one clip, but not for the unknown part 5.
TEST_F(SoundControllerTest, TheStoredBlowOffValveChoosesTheGearChangeSound)
{
    Level::SetVehicle(7);
    const BlowoffCase cases[] = {
        {"none fitted", -1, 2, -1, false},
        {"valve 0", 0, 2, 0, false},
        {"valve 1", 1, 2, 1, false},
        {"valve 1 with one clip", 1, 1, -1, true},
        {"a part the garage doesn't sell", 5, 2, -1, false},
    };
    for (const BlowoffCase& c : cases) {
        auto* data = Resources::Load<VehicleResourcesData>("ScriptableObjects/Vehicle Resources");
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->sound_blowoff.size(), 2u);
        // The asset is changed in place and the component loads it by the same path, so the full
        // list is kept here and put back at the end of each case.
        const std::vector<Ref<AudioClip>> both = data->sound_blowoff;
        data->sound_blowoff.resize(c.clipsKept);
        Level::SetVehicleBlowoff(7, c.stored);
        ScopedLogCapture log;
        SoundController& sounds = Started(Rig());
        const AudioClip* expected = c.expected < 0 ? sounds.tempShiftTrigger.Get() : both[static_cast<size_t>(c.expected)].Get();
        EXPECT_EQ(sounds.shiftTrigger.Get(), expected) << c.what;
        EXPECT_EQ(sounds.shiftTriggerSource->clip.Get(), expected) << c.what;
        // The template's own clip stays available here whichever valve was chosen.
        EXPECT_EQ(sounds.tempShiftTrigger->Name(), "shift") << c.what;
        EXPECT_EQ(log.Contains("blow-off"), c.logged) << c.what << ": " << log.Text();
        data->sound_blowoff = both;
        // The frame after Destroy lets the old truck go before the next case builds its own.
        Destroy(&sounds.Owner());
        engine->RunFrame();
    }
}

// Contacts of the cab's collider against a wall, seen from the truck.
class SoundContactTest : public SoundControllerTest {
protected:
    // The velocity always runs along z, so the normal alone decides the kind of hit: (0, 0, 1) is
    // head-on and (1, 0, 0) purely glancing. The layer belongs to the truck's own part, which is
    // how a wheel's contact is told from the cab's.
    Contact Hit(float speed, Vector3 normal, int ownLayer = 0)
    {
        SceneObject& part = SceneObject::Create("part");
        part.layer = ownLayer;
        auto& own = part.AddComponent<BoxCollider>();
        Contact contact;
        contact.relativeVelocity = Vector3{0, 0, -speed};
        contact.points.push_back(ContactPoint{{}, normal, -0.01f, &own, nullptr});
        return contact;
    }
};

struct ContactCase {
    const char* what;
    float speed;
    Vector3 normal;
    int layer;
    bool hard, low;
    float lowVolume, scrapeVolume;
};

// The low crash is 0.7 times a strength of speed * 0.1 head-on or speed * 0.03 glancing, capped at
// 1: 5 m/s gives 0.35 or 0.105, and 12 head-on the full 0.7. The scrape on entering is the speed
// capped at 1 when glancing, and 0 head-on.
TEST_F(SoundContactTest, ACrashSoundsByItsStrengthAndAScrapeByHowGlancingItIs)
{
    const Vector3 headOn{0, 0, 1}, glancing{1, 0, 0};
    const ContactCase cases[] = {
        {"12 m/s head-on", 12, headOn, 0, true, true, 0.7f, 0},
        {"5 m/s head-on", 5, headOn, 0, false, true, 0.35f, 0},
        {"5 m/s glancing", 5, glancing, 0, false, true, 0.15f * 0.7f, 1},
        {"2 m/s glancing", 2, glancing, 0, false, true, 0.06f * 0.7f, 1},
        {"0.5 m/s glancing", 0.5f, glancing, 0, false, true, 0.015f * 0.7f, 0.5f},
        {"a wheel's collider", 12, headOn, SoundController::WheelLayer, false, false, 0, 0},
    };
    for (const ContactCase& c : cases) {
        // A new truck for each case, because the crash sources of the last one may still be
        // playing.
        SoundController& sounds = Started(Rig());
        sounds.OnContactEnter(Hit(c.speed, c.normal, c.layer));
        EXPECT_EQ(sounds.crashHiSpeedSource->IsPlaying(), c.hard) << c.what;
        EXPECT_EQ(sounds.crashLowSpeedSource->IsPlaying(), c.low) << c.what;
        if (c.hard) {
            EXPECT_NEAR(sounds.crashHiSpeedSource->volume, 0.75f, 1e-4f) << c.what;
        }
        // The low crash goes with the hard one instead of being replaced by it. The scrape is
        // started even head-on, only at volume 0, and never looped on entry: it takes a lasting
        // contact to keep it going.
        if (c.low) {
            EXPECT_NEAR(sounds.crashLowSpeedSource->volume, c.lowVolume, 1e-4f) << c.what;
            EXPECT_NEAR(sounds.scrapeNoiseSource->volume, c.scrapeVolume, 1e-4f) << c.what;
            EXPECT_TRUE(sounds.scrapeNoiseSource->IsPlaying()) << c.what;
            EXPECT_FALSE(sounds.scrapeNoiseSource->loop) << c.what;
        } else {
            EXPECT_FALSE(sounds.scrapeNoiseSource->IsPlaying()) << c.what;
            EXPECT_EQ(sounds.volumeFactor, 0.0f) << c.what;
        }
        Destroy(&sounds.Owner());
        engine->RunFrame();
    }
}

// Without a point there is no normal to judge the angle by, so the handler must leave before
// reading one, and the scrape volume is 0 whatever is passed with it.
TEST_F(SoundContactTest, AContactWithoutPointsOrWithSoundsOffMakesNoCrash)
{
    SoundController& sounds = Started(Rig());
    Contact none = Hit(12, {0, 0, 1});
    none.points.clear();
    sounds.OnContactEnter(none);
    EXPECT_FALSE(sounds.crashLowSpeedSource->IsPlaying());
    EXPECT_EQ(sounds.SetScrapeNoiseVolume(none, 1), 0.0f);
    sounds.playsounds = false;
    sounds.OnContactEnter(Hit(12, {0, 0, 1}));
    EXPECT_FALSE(sounds.crashLowSpeedSource->IsPlaying());
    EXPECT_FALSE(sounds.crashHiSpeedSource->IsPlaying());
}

// Unlike a first hit, a lasting touch is not silenced by playsounds. At 5 m/s glancing it gives
// 0.5, half of what the same contact gives on entering.
TEST_F(SoundContactTest, ATouchThatGoesOnScrapesEvenWithSoundsOffAndEndsWithTheContact)
{
    SoundController& sounds = Started(Rig());
    sounds.playsounds = false;
    const Contact rubbing = Hit(5, {1, 0, 0});
    sounds.OnContactStay(rubbing);
    EXPECT_TRUE(sounds.scrapeNoiseSource->IsPlaying());
    EXPECT_TRUE(sounds.scrapeNoiseSource->loop);
    EXPECT_NEAR(sounds.scrapeNoiseSource->volume, 0.5f, 1e-4f);

    // The loop is shared by body contacts and wheel rims, so the end of a contact may only stop it
    // when no rim still needs it.
    sounds.rimScraping = true;
    sounds.OnContactExit(rubbing);
    EXPECT_TRUE(sounds.scrapeNoiseSource->loop) << "a rim still scraping keeps it";
    sounds.rimScraping = false;
    sounds.OnContactExit(rubbing);
    EXPECT_EQ(sounds.scrapeNoiseSource->volume, 0.0f);
    EXPECT_FALSE(sounds.scrapeNoiseSource->loop);
}

} // namespace
