/*
 * Runs the Wipers component frame by frame on a truck built by hand and checks the arms' sweep,
 * the rain effects on the windscreen and the wiped areas. MakeWipers wires the truck while it is
 * inactive and then switches it on. The inputs are the wiper mode on the component, the rain flag
 * on the fixture's MainGameplay, and the camera and multiplayer values in Level. A test sets
 * these, runs a few frames so that the component can react, and reads the result from the
 * animators, emitters and audio source. Level is shared static state, so the fixture resets it
 * before and after each test.
 */
#include "truck/Wipers.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/resources/ContentRoots.h"
#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Exterior = 0;
constexpr int Cab = Wipers::CabView;
// The sweep begins and ends at this angle, so an arm that has finished a round stands where it
// started.
constexpr float RestAngle = 80;

// One round lasts one second: from 80 degrees to -10 at the half and back to 80. The clip loops,
// so stopping after a round is up to the component and not to the clip.
AnimationClip Sweep()
{
    AnimationTrack track;
    track.property = AnimatedProperty::LocalRotation;
    track.keys = {{0, {0, 0, RestAngle}}, {0.5f, {0, 0, -10}}, {1, {0, 0, RestAngle}}};
    AnimationClip clip;
    clip.name = "wiper";
    clip.length = 1;
    clip.loop = true;
    clip.tracks = {track};
    return clip;
}

// A truck's wipers by hand: two arms, the windscreen effects and a drive controller that says
// whether it rains, on the generated wiped-area template.
class WipersTest : public ::testing::Test {
protected:
    WipersTest()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        SceneObject& game = SceneObject::Create("Main");
        // The object is made inactive before MainGameplay is added, as the tests need the
        // controller only for its rain flag and not a running drive.
        game.SetActive(false);
        main = &game.AddComponent<MainGameplay>();
    }
    ~WipersTest() override
    {
        Level::ResetForTests();
        StoredSettings::UseInMemory();
        ContentRoots::Set({});
    }

    Wipers& MakeWipers(bool withDrips = true)
    {
        SceneObject& truck = SceneObject::Create("Truck");
        // The truck stays inactive until the arms, clip and effects are all assigned, because the
        // component sets up its wiped areas and animators when it is switched on.
        truck.SetActive(false);
        const auto child = [&truck](const char* name) -> SceneObject& {
            SceneObject& object = SceneObject::Create(name);
            object.transform().SetParent(&truck.transform(), false);
            return object;
        };
        // Arms are appended, so a test that makes a second truck has to clear the list first;
        // otherwise the new component would be given the old truck's arms too.
        for (const char* name : {"WiperL", "WiperR"}) arms.push_back(&child(name));
        Wipers& wipers = truck.AddComponent<Wipers>();
        for (SceneObject* arm : arms) wipers.wipers.emplace_back(arm);
        wipers.wiperAnimation = Sweep();
        if (withDrips) wipers.rainDrips = &child("RainDrips").AddComponent<ParticleEmitter>();
        wipers.spashes_A = &child("Splashes_A").AddComponent<ParticleEmitter>();
        wipers.spashes_B = &child("Splashes_B").AddComponent<ParticleEmitter>();
        AudioSource& rain = child("RainOnGlass").AddComponent<AudioSource>();
        rain.clip = &clip;
        // Neither the sound nor the emitters start by themselves, so one that plays later was
        // started by the component.
        rain.playOnAwake = false;
        wipers.rainAudio = &rain;
        for (const Ref<ParticleEmitter>& effect : {wipers.rainDrips, wipers.spashes_A, wipers.spashes_B}) {
            // The drips are empty when the caller asked for a truck without them.
            if (effect) effect->playOnAwake = false;
        }
        truck.SetActive(true);
        wipers.main = main;
        return wipers;
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i) engine.RunFrame();
    }

    // Reads the drips without a check, so it and EffectsOff fit only trucks made with drips.
    static bool EffectsOn(const Wipers& wipers)
    {
        return wipers.rainDrips->IsPlaying() && wipers.spashes_A->IsPlaying() && wipers.spashes_B->IsPlaying() &&
               wipers.rainAudio->IsPlaying();
    }
    // Not the opposite of EffectsOn: with some effects playing and others not, both are false, so
    // a half-switched windscreen fails either check.
    static bool EffectsOff(const Wipers& wipers)
    {
        return !wipers.rainDrips->IsPlaying() && !wipers.spashes_A->IsPlaying() && !wipers.spashes_B->IsPlaying() &&
               !wipers.rainAudio->IsPlaying();
    }
    static bool MaskersActive(const Wipers& wipers, bool active)
    {
        for (const Ref<SceneObject>& masker : wipers.wiperMaskers) {
            if (!masker || masker->ActiveSelf() != active) return false;
        }
        // An empty list fails whichever state is asked for, so missing wiped areas cannot pass as
        // hidden ones.
        return !wipers.wiperMaskers.empty();
    }
    // MakeWipers adds no animator to the arms; the component does, so this works only once the
    // truck has been switched on.
    AnimationPlayer& Animator(size_t arm) const { return *arms[arm]->GetComponent<AnimationPlayer>(); }

    Engine engine;
    AudioClip clip{"rain", 1, 8000, std::vector<float>(8000, 0.1f)};
    MainGameplay* main = nullptr;
    std::vector<SceneObject*> arms;
};

TEST_F(WipersTest, EachArmCarriesAWipedAreaAndAnAnimatorOfTheSweep)
{
    Wipers& wipers = MakeWipers();
    // No frame has run yet: the wiped areas and animators must exist as soon as the truck is
    // active, with the sweep loaded but not playing.
    ASSERT_EQ(wipers.wiperMaskers.size(), 2u);
    for (size_t arm = 0; arm < 2; ++arm) {
        ASSERT_TRUE(wipers.wiperMaskers[arm]);
        EXPECT_EQ(wipers.wiperMaskers[arm]->Parent(), arms[arm]);
        ASSERT_NE(arms[arm]->GetComponent<AnimationPlayer>(), nullptr);
        EXPECT_NE(Animator(arm).FindClip("wiper"), nullptr);
        EXPECT_FALSE(Animator(arm).IsPlaying());
    }
}

struct ModeCase {
    const char* name;
    int mode;
    bool raining;
    int camera;
    bool wiping;
    // Checked even when the arms stand still. Only mode 1 gives 1; off and the unknown mode 3 are
    // expected to show 2, like fast.
    float speed;
    bool effects;  // the windscreen effects on (else off)
    bool wiped;    // the wiped areas shown
};

// WipersTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WiperModeTest : public WipersTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WiperModeTest, TheModeSetsTheSweepAndTheRainTheGlass)
{
    const ModeCase& c = GetParam();
    // Camera and rain are set before the truck exists, so its first frame already sees them.
    Level::SetCamera(c.camera);
    main->isRaining = c.raining;
    Wipers& wipers = MakeWipers();
    wipers.wipering = c.mode;
    RunFrames(6);
    EXPECT_EQ(wipers.isWiping, c.wiping);
    EXPECT_FLOAT_EQ(wipers.speed, c.speed);
    for (size_t arm = 0; arm < 2; ++arm) {
        EXPECT_EQ(Animator(arm).IsPlaying(), c.wiping) << arm;
        EXPECT_FLOAT_EQ(Animator(arm).speed, c.speed) << arm;
    }
    EXPECT_TRUE(c.effects ? EffectsOn(wipers) : EffectsOff(wipers));
    EXPECT_TRUE(MaskersActive(wipers, c.wiped));
}

// Sweep and glass are separate: the fast wipers in the dry run with no effects and hidden wiped
// areas, while rain in the cab shows both even with the wipers off. The last argument turns each
// case's name into the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, WiperModeTest,
    ::testing::Values(ModeCase{"FastDryOutside", 2, false, Exterior, true, 2, false, false},
                      ModeCase{"SlowRainInCab", 1, true, Cab, true, 1, true, true},
                      ModeCase{"OffRainInCab", 0, true, Cab, false, 2, true, true},
                      ModeCase{"UnknownModeRainInCab", 3, true, Cab, false, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The effects follow the rain only while the cab is in view. Outside they keep their last state,
// whether off, as when this rain starts, or on, as after the visit to the cab.
TEST_F(WipersTest, RainThatStartsOutsideShowsOnTheGlassInTheCabAndStaysOnOutside)
{
    Level::SetCamera(Exterior);
    Wipers& wipers = MakeWipers();
    RunFrames(3);
    main->isRaining = true;
    RunFrames(3);
    EXPECT_TRUE(EffectsOff(wipers));
    Level::SetCamera(Cab);
    RunFrames(3);
    EXPECT_TRUE(EffectsOn(wipers));
    Level::SetCamera(Exterior);
    RunFrames(3);
    EXPECT_TRUE(EffectsOn(wipers));
    // The rain ends: seen from the cab, the glass dries.
    main->isRaining = false;
    // The view returns to the cab along with the end of the rain, since from outside the effects
    // would stay on.
    Level::SetCamera(Cab);
    RunFrames(3);
    EXPECT_TRUE(EffectsOff(wipers));
}

TEST_F(WipersTest, OnlineTheWipedAreasStayAsMade)
{
    // It is dry in both online modes. Offline the dry case hides the wiped areas, so finding them
    // shown here proves that online play does not touch them.
    for (int online : {1, 2}) {
        Level::multiplayer = online;
        main->isRaining = false;
        Wipers& wipers = MakeWipers();
        RunFrames(3);
        EXPECT_TRUE(MaskersActive(wipers, true)) << online;
        arms.clear();
    }
    Level::multiplayer = 0;
}

TEST_F(WipersTest, SwitchedOffTheArmsFinishTheirSweepAndRestAtTheStart)
{
    Wipers& wipers = MakeWipers();
    wipers.wipering = 1;
    RunFrames(30);  // half a second at speed 1: mid-sweep
    ASSERT_TRUE(Animator(0).IsPlaying());
    EXPECT_GT(arms[0]->transform().LocalRotation().ToEuler().z, 0.0f);
    // Compared in whole degrees, so that a rounding error around the rest angle does not pass for
    // movement.
    EXPECT_NE(std::lround(arms[0]->transform().LocalRotation().ToEuler().z), std::lround(RestAngle));

    wipers.wipering = 0;
    RunFrames(3);
    EXPECT_TRUE(Animator(0).IsPlaying()) << "the sweep under way goes on";
    // Sixty frames are a full second, more than the half round still to go, so the arms must have
    // stopped by then.
    RunFrames(60);
    for (size_t arm = 0; arm < 2; ++arm) {
        EXPECT_FALSE(Animator(arm).IsPlaying()) << arm;
        EXPECT_NEAR(arms[arm]->transform().LocalRotation().ToEuler().z, RestAngle, 0.01f) << arm;
    }
    // Switched on again, the sweep starts over.
    wipers.wipering = 2;
    RunFrames(3);
    EXPECT_TRUE(Animator(0).IsPlaying());
    EXPECT_FLOAT_EQ(Animator(0).speed, 2);
}

TEST_F(WipersTest, AnInactiveArmIsLeftAlone)
{
    Wipers& wipers = MakeWipers();
    // The arm is switched off after the set-up, so it has its animator and only its inactive state
    // keeps the sweep from starting.
    arms[1]->SetActive(false);
    wipers.wipering = 2;
    RunFrames(6);
    EXPECT_TRUE(Animator(0).IsPlaying());
    EXPECT_FALSE(Animator(1).IsPlaying());
}

TEST_F(WipersTest, MissingDripsAreReportedOnceAndTheOtherEffectsStillPlay)
{
    std::vector<std::string> warnings;
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    Level::SetCamera(Cab);
    main->isRaining = true;
    Wipers& wipers = MakeWipers(false);
    RunFrames(10);
    // The sink's lambda refers to the local list of warnings, so the previous sink is put back
    // before that list can go.
    Log::SetSink(previous);
    // Ten frames in the rain with the cab in view must give one warning, not one for each frame.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) { return line.find("Missing wipers") != std::string::npos; }),
              1);
    EXPECT_TRUE(wipers.spashes_A->IsPlaying());
    EXPECT_TRUE(wipers.rainAudio->IsPlaying());
}

} // namespace
