/*
 * Plays short hand-made clips on a door object and checks what the player writes to the door, to
 * its child handle and to a list of heard events. The fixture builds four clips and a component
 * whose operations append to that list. A test then starts a clip, runs simulated frames and
 * compares transforms, normalised time and the list with values worked out from the keys. The list
 * outlives each test, so set-up has to empty it first. The later tests overlap two clips in a
 * cross-fade and check the blended pose.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AnimationEvents.h"
#include "platform/render/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Written by DoorSounds and read by the tests. It is global, so without the clear in SetUp one
// test's events would show up in the next.
std::vector<std::string> heard;

class DoorSounds : public Component {
public:
    void Creak() { heard.push_back("creak"); }
    void Slam(const AnimationEvent& event) { heard.push_back("slam " + event.text + " " + std::to_string(event.integer)); }
};
// Clip events name their operation as a string, so the names registered here must match the
// "Creak" and "Slam" entries in the clips.
REGISTER_ANIMATION_EVENT(DoorSounds, Creak)
REGISTER_ANIMATION_EVENT(DoorSounds, Slam)

// A door that swings open over a second and a wiper that loops.
AnimationClip DoorOpen()
{
    AnimationClip clip{"open", 1.0f, false, {}, {}};
    // The empty path means the object that carries the player, while "handle" below names its
    // child. Keys are pairs of time and value, here 0 to 90 degrees about y over one second.
    clip.tracks.push_back({"", AnimatedProperty::LocalRotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}});
    // The last key is at 0.5 s, halfway through the clip, so any later time has to hold its value
    // of 1.
    clip.tracks.push_back({"handle", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}}});
    // The two events sit on the clip's edges: one at time 0, due as soon as it plays, and one
    // exactly at its end.
    clip.events.push_back({0.0f, "Creak", "", 0, 0});
    clip.events.push_back({1.0f, "Slam", "hard", 0, 2});
    return clip;
}

AnimationClip WiperSweep()
{
    AnimationClip clip{"sweep", 0.5f, true, {}, {}};
    clip.tracks.push_back({"", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {2, 0, 0}}}});
    // Mid-sweep, so running for 7/6 s passes it at 0.25 s and 0.75 s but stops short of 1.25 s.
    clip.events.push_back({0.25f, "Creak", "", 0, 0});
    return clip;
}

// The handle rising steadily over two seconds, and the handle held low and turned.
AnimationClip HandleRise()
{
    AnimationClip clip{"rise", 2.0f, false, {}, {}};
    clip.tracks.push_back({"handle", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {2, {0, 2, 0}}}});
    return clip;
}

AnimationClip HandleDown()
{
    AnimationClip clip{"down", 1.0f, true, {}, {}};
    // A single key gives a constant value, so the handle is at -1 whatever the clip's time.
    clip.tracks.push_back({"handle", AnimatedProperty::LocalPosition, {{0, {0, -1, 0}}}});
    // No other clip turns the handle, so a fade into this one has no outgoing rotation to blend
    // with except the handle's own.
    clip.tracks.push_back({"handle", AnimatedProperty::LocalRotation, {{0, {0, 90, 0}}}});
    return clip;
}

class AnimationPlayerTest : public ::testing::Test {
protected:
    Engine engine;  // 1/60 s frames
    // Members initialise in declaration order, so the engine is up before these objects are
    // created.
    SceneObject& door = SceneObject::Create("door");
    SceneObject& handle = SceneObject::Create("handle");
    AnimationPlayer* player = nullptr;

    void SetUp() override
    {
        heard.clear();
        // The "handle" path in the clips is resolved below the door, so the handle has to be its
        // child.
        handle.transform().SetParent(&door.transform());
        // The door stays inactive while it is assembled, so that the clips and playAutomatically =
        // false are in place before the player starts.
        door.SetActive(false);
        player = &door.AddComponent<AnimationPlayer>();
        player->clips = {DoorOpen(), WiperSweep(), HandleRise(), HandleDown()};
        player->playAutomatically = false;
        door.AddComponent<DoorSounds>();
        door.SetActive(true);
    }
};

TEST_F(AnimationPlayerTest, PlayingMovesTheObjectAndItsChildAlongTheKeys)
{
    ASSERT_TRUE(player->Play("open"));
    engine.RunFor(0.25f);
    EXPECT_NEAR(door.transform().LocalEulerAngles().y, 22.5f, 0.01f);
    // The handle covers 1 unit in 0.5 s, so at 0.25 s it is at 0.5.
    EXPECT_NEAR(handle.transform().LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(player->NormalizedTime(), 0.25f, 1e-4f);
    engine.RunFor(0.5f);
    EXPECT_NEAR(handle.transform().LocalPosition().y, 1.0f, 1e-4f);  // held after its last key
}

TEST_F(AnimationPlayerTest, AClipThatDoesNotLoopEndsOnItsLastPose)
{
    player->Play("open");
    engine.RunFor(1.2f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(door.transform().LocalEulerAngles().y, 90.0f, 0.01f);
    // Once the clip has ended the normalised time reads exactly 0, although the door keeps its
    // final pose.
    EXPECT_EQ(player->NormalizedTime(), 0.0f);
}

TEST_F(AnimationPlayerTest, EventsCallTheirOperationOnceAsTheClipPassesThem)
{
    player->Play("open");
    // No frame has run yet: Play itself must fire the event at time 0.
    EXPECT_EQ(heard, std::vector<std::string>{"creak"});
    // Twice the clip's length, so an event that fired again after the end would show in the list.
    engine.RunFor(2.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"creak", "slam hard 2"}));
}

TEST_F(AnimationPlayerTest, ALoopingClipRepeatsItsPoseAndEvents)
{
    player->Play("sweep");
    engine.RunFrames(70);  // 7/6 s: two sweeps and a third of one
    EXPECT_TRUE(player->IsPlaying("sweep"));
    // For a looping clip the value keeps counting past 1 instead of wrapping: 7/6 s over a length
    // of 0.5 s is 7/3. The pose uses the remaining third, which puts x at 2/3.
    EXPECT_NEAR(player->NormalizedTime(), 7.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(door.transform().LocalPosition().x, 2.0f / 3.0f, 1e-2f);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AnimationPlayerTest, SpeedAndTimeScaleStretchTheClip)
{
    player->speed = 2;
    player->Play("open");
    // 0.25 s at double speed is 0.5 s of a one-second clip.
    engine.RunFor(0.25f);
    EXPECT_NEAR(player->NormalizedTime(), 0.5f, 1e-3f);
    Clock::SetScale(0);
    engine.RunFor(0.25f);
    EXPECT_NEAR(player->NormalizedTime(), 0.5f, 1e-3f);
}

TEST_F(AnimationPlayerTest, SettingTheNormalisedTimeJumpsToThatPose)
{
    player->Play("open");
    // No frame runs after this, so the call itself has to apply the pose: half of 90 degrees.
    player->SetNormalizedTime(0.5f);
    EXPECT_NEAR(door.transform().LocalEulerAngles().y, 45.0f, 0.01f);
}

TEST_F(AnimationPlayerTest, AnUnknownClipIsRefusedAndStopEnds)
{
    ScopedLogCapture log;
    EXPECT_FALSE(player->Play("close"));
    EXPECT_TRUE(log.Contains("close"));
    player->Play("sweep");
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimationPlayerTest, ACrossFadeBlendsTheRunningClipIntoTheNewOne)
{
    player->Play("rise");
    engine.RunFor(0.5f);  // handle at 0.5 and rising
    ASSERT_TRUE(player->CrossFade("down", 1.0f));
    EXPECT_TRUE(player->IsPlaying("down"));
    EXPECT_NEAR(handle.transform().LocalPosition().y, 0.5f, 1e-4f);  // no jump as it begins
    engine.RunFor(0.5f);
    // Halfway: the rising clip, still running, is at 1.0; the new one holds -1.
    EXPECT_TRUE(player->IsFading());
    EXPECT_NEAR(handle.transform().LocalPosition().y, 0.0f, 1e-3f);
    // The rising clip has no rotation track, so the turn blends from the handle's unrotated state,
    // and half of 90 is 45.
    EXPECT_NEAR(handle.transform().LocalEulerAngles().y, 45.0f, 0.1f);  // from its standing rotation
    // That makes 1.1 s in all, past the one-second fade, so the rising clip must no longer
    // contribute.
    engine.RunFor(0.6f);
    EXPECT_FALSE(player->IsFading());
    EXPECT_NEAR(handle.transform().LocalPosition().y, -1.0f, 1e-5f);
    EXPECT_NEAR(handle.transform().LocalEulerAngles().y, 90.0f, 0.01f);
}

TEST_F(AnimationPlayerTest, ACrossFadeWithNothingPlayingBlendsFromTheStandingPose)
{
    handle.transform().SetLocalPosition({0, 3, 0});
    ASSERT_TRUE(player->CrossFade("down"));  // 0.3 s by default
    engine.RunFor(0.15f);
    // Half of the 0.3 s has passed, midway between 3 and -1.
    EXPECT_NEAR(handle.transform().LocalPosition().y, 1.0f, 1e-3f);
    // The fade follows scaled time. The 0.5 s run here would finish it if it did not.
    Clock::SetScale(0);
    engine.RunFor(0.5f);
    EXPECT_NEAR(handle.transform().LocalPosition().y, 1.0f, 1e-3f);
    Clock::SetScale(1);
    engine.RunFor(0.2f);
    EXPECT_NEAR(handle.transform().LocalPosition().y, -1.0f, 1e-5f);
}

TEST_F(AnimationPlayerTest, ACrossFadeDuringAFadeStartsFromTheBlendedPose)
{
    player->Play("rise");
    engine.RunFor(1.0f);  // handle at 1
    player->CrossFade("down", 1.0f);
    engine.RunFor(0.5f);  // rise at 1.5, down at -1: halfway 0.25
    const float blended = handle.transform().LocalPosition().y;
    ASSERT_NEAR(blended, 0.25f, 1e-3f);
    // The clip asked for is already part of the running fade. It has to restart from its beginning
    // while the pose on screen stays where it was.
    player->CrossFade("rise", 1.0f);
    EXPECT_NEAR(handle.transform().LocalPosition().y, blended, 1e-4f);
    engine.RunFor(1.0f);
    EXPECT_NEAR(handle.transform().LocalPosition().y, 1.0f, 1e-3f);  // the restarted rise, a second in
}

TEST_F(AnimationPlayerTest, ACrossFadeToAMissingClipChangesNothing)
{
    player->Play("rise");
    engine.RunFor(0.5f);
    ScopedLogCapture log;
    EXPECT_FALSE(player->CrossFade("lift"));
    EXPECT_TRUE(log.Contains("lift"));
    EXPECT_TRUE(player->IsPlaying("rise"));
    EXPECT_FALSE(player->IsFading());
    // 0.5 s into a two-second clip: the refused fade has neither stopped nor restarted it.
    EXPECT_NEAR(player->NormalizedTime(), 0.25f, 1e-3f);
}

TEST_F(AnimationPlayerTest, StopDuringAFadeEndsBothClips)
{
    player->Play("rise");
    engine.RunFor(0.5f);
    player->CrossFade("down", 1.0f);
    engine.RunFor(0.25f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->IsFading());
    // Stop leaves the handle where the blend had put it, and the following second shows that
    // neither clip still writes to it.
    const Vector3 left = handle.transform().LocalPosition();
    engine.RunFor(1.0f);
    EXPECT_EQ(handle.transform().LocalPosition(), left);
}

TEST_F(AnimationPlayerTest, AClipShorterThanItsFadeEndsOnItsOwnLastPose)
{
    player->Play("down");
    // The fade takes 2 s but the clip lasts only 1 s. At 1.2 s the fade would be just over half
    // done, yet the pose must be the clip's full last one and not a blend.
    ASSERT_TRUE(player->CrossFade("open", 2.0f));
    EXPECT_EQ(heard, std::vector<std::string>{"creak"});  // its opening event, as Play fires it
    engine.RunFor(1.2f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(handle.transform().LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(door.transform().LocalEulerAngles().y, 90.0f, 0.01f);
}

TEST_F(AnimationPlayerTest, PlaysItsFirstClipByItselfWhenToldTo)
{
    SceneObject& wiper = SceneObject::Create("wiper");
    // Assembled while inactive, as in SetUp, but with playAutomatically left at its default, so
    // activation finds a clip to start.
    wiper.SetActive(false);
    auto& automatic = wiper.AddComponent<AnimationPlayer>();
    automatic.clips = {WiperSweep()};
    wiper.SetActive(true);
    engine.RunFrame();
    EXPECT_TRUE(automatic.IsPlaying("sweep"));
}

TEST_F(AnimationPlayerTest, ClipsComeFromContent)
{
    FixtureReadContext context;
    const Json clips = Json::parse(R"([{"name": "blink", "length": 2, "loop": true,
        "tracks": [{"path": "", "property": "LocalScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 3, 3]}]}],
        "events": [{"time": 1, "operation": "Slam", "text": "soft", "integer": 7}]}])");
    ASSERT_TRUE(ReadField(*player, "clips", clips, context));
    ASSERT_TRUE(player->Play("blink"));
    // 0.5 s into a two-second scale from 1 to 3 gives 1.5, still before the event at 1 s. The 40
    // frames further down bring the time to about 1.17 s, past it.
    engine.RunFrames(30);
    EXPECT_NEAR(door.transform().LocalScale().x, 1.5f, 1e-3f);
    EXPECT_TRUE(heard.empty());
    engine.RunFrames(40);
    EXPECT_EQ(heard, std::vector<std::string>{"slam soft 7"});
}

}  // namespace
