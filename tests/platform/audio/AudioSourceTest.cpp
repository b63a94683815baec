/*
 * Plays clips of known length for a counted number of frames and checks when sources stop and how
 * far they have got. The fixture gives each source test its own engine and a half-second clip, and
 * the helpers from AudioTestSupport.h build the clips and most of the sources. Other tests cover
 * the listener's pause and volume, which act on all sources of an engine, and the names under
 * which the components are registered.
 */
#include "AudioTestSupport.h"

#include "platform/engine/ComponentType.h"

namespace {

// Frames are 1/60 s, so a 0.5 s clip lasts 30 frames.
class AudioSourceTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the clip goes before the engine. Sources still in
    // the engine lose their clip first, the order that ASourceWhoseClipIsDestroyedFallsSilent also
    // goes through.
    Engine engine;
    std::unique_ptr<AudioClip> halfSecond = SteadyClip(0.5f);
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsWhenItsLengthHasPassed)
{
    AudioSource& source = MakeSource(*halfSecond);
    source.Play();
    // After 29 frames 0.483 s have passed and the clip still plays. The 30th reaches 0.5 s, which
    // stops the source and puts its time back to 0.
    engine.RunFrames(29);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 29 / 60.0f, 1e-4f);
    engine.RunFrame();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

struct LengthCase {
    const char* what;
    float pitch;
    bool loop;
    int frames;
    bool playingAfter;
    float timeAfter;
};

TEST_F(AudioSourceTest, PitchAndLoopDecideHowLongAClipPlays)
{
    // Time in the clip is frames / 60 * pitch: 15 frames at double pitch give 0.5 s, the end, and
    // 30 at half pitch give 0.25 s. The loop runs 36 frames, or 0.6 s, and wraps to 0.1 s.
    const LengthCase cases[] = {
        {"double pitch ends at half the time", 2.0f, false, 15, false, 0.0f},
        {"double pitch, a frame before", 2.0f, false, 14, true, 28 / 60.0f},
        {"half pitch is still going at the clip's length", 0.5f, false, 30, true, 0.25f},
        {"a loop wraps round", 1.0f, true, 36, true, 0.1f},
    };
    for (const LengthCase& c : cases) {
        AudioSource& source = MakeSource(*halfSecond, c.what);
        source.pitch = c.pitch;
        source.loop = c.loop;
        source.Play();
        engine.RunFrames(c.frames);
        EXPECT_EQ(source.IsPlaying(), c.playingAfter) << c.what;
        EXPECT_NEAR(source.Time(), c.timeAfter, 1e-4f) << c.what;
        // All cases share one engine, and two of them are still playing here, so each source is
        // stopped before the next starts.
        source.Stop();
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn)
{
    AudioSource& source = MakeSource(*halfSecond);
    source.Play();
    engine.RunFrames(6);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // Twice the clip's length, so a source that went on while paused would have ended. It must
    // still stand at the 0.1 s reached in the first six frames.
    engine.RunFrames(60);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);
    source.UnPause();
    engine.RunFrames(6);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEndsEverything)
{
    // Longer than the 12 frames run below, so the one-shot can only disappear because Stop ended
    // it.
    auto shot = SteadyClip(1.0f);
    AudioSource& source = MakeSource(*halfSecond);
    source.Play();
    source.PlayOneShot(shot.get(), 0.5f);
    engine.RunFrames(12);
    source.Play();
    // Play on a playing source goes back to the start at once, without waiting for a frame.
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(source.OneShotCount(), 1u) << "Play leaves one-shots alone";
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotsPlayOutOnTheirOwnWithoutCountingAsPlaying)
{
    AudioSource& source = MakeSource(*halfSecond);
    source.PlayOneShot(halfSecond.get());
    // Adds no one-shot either: the count below stays at 1.
    source.PlayOneShot(nullptr); // a missing sound is silence
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotCount(), 1u);
    engine.RunFrames(29);
    EXPECT_EQ(source.OneShotCount(), 1u);
    engine.RunFrame();
    EXPECT_EQ(source.OneShotCount(), 0u);
}

TEST_F(AudioSourceTest, TheListenersPauseHoldsAllButSourcesThatIgnoreIt)
{
    AudioSource& music = MakeSource(*halfSecond, "Music");
    AudioSource& click = MakeSource(*halfSecond, "MenuClick");
    click.ignoreListenerPause = true;
    music.Play();
    click.Play();
    AudioListener::SetPaused(true);
    engine.RunFrames(12);
    EXPECT_TRUE(AudioListener::Paused());
    // The listener's pause leaves IsPlaying true, unlike the source's own Pause, which makes it
    // false.
    EXPECT_TRUE(music.IsPlaying()) << "held, not stopped";
    EXPECT_EQ(music.Time(), 0.0f);
    EXPECT_NEAR(click.Time(), 0.2f, 1e-4f);
    AudioListener::SetPaused(false);
    // The 12 held frames are not made up for: music goes on from 0 and reaches 0.1 s after six
    // frames.
    engine.RunFrames(6);
    EXPECT_NEAR(music.Time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotHoldSound)
{
    AudioSource& source = MakeSource(*halfSecond);
    source.Play();
    // The clip still ends after its usual 30 frames, so playback must follow unscaled time. Sound
    // then goes on in a game that is paused by its time scale.
    Clock::SetScale(0);
    engine.RunFrames(30);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops)
{
    // Built outside the scene so that the clip is set before the source is enabled; playOnAwake
    // then has something to start.
    auto holder = SceneObject::CreateDetached("Horn");
    AudioSource& source = holder->AddComponent<AudioSource>();
    source.clip = halfSecond.get();
    EXPECT_TRUE(source.playOnAwake);
    SceneObject& horn = SceneObject::Create("Truck");
    // Only the owning pointer is moved, so the reference to the source stays valid.
    horn.AdoptChild(std::move(holder));
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipPlaysNothing)
{
    AudioSource& source = SceneObject::Create("Empty").AddComponent<AudioSource>();
    source.Play();
    engine.RunFrame();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ASourceWhoseClipIsDestroyedFallsSilent)
{
    auto clip = SteadyClip(1.0f);
    AudioSource& source = MakeSource(*clip);
    source.Play();
    engine.RunFrame();
    // Only one of the clip's 60 frames has passed, so the silence comes from losing the clip and
    // not from reaching its end.
    clip.reset();
    engine.RunFrame();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointSoundsThereOnceAndItsObjectGoesAfterIt)
{
    AudioSource* source = AudioSource::PlayClipAtPoint(*halfSecond, {3, 4, 5}, 0.8f);
    ASSERT_NE(source, nullptr);
    // Watches the object without owning it and turns false once it is gone. The plain source
    // pointer must not be used after that.
    const Ref<SceneObject> object = &source->Owner();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Owner().transform().Position(), (Vector3{3, 4, 5}));
    EXPECT_EQ(source->volume, 0.8f);
    EXPECT_EQ(source->spatialBlend, 1.0f) << "placed in the world";
    EXPECT_FALSE(source->loop);
    engine.RunFrames(29);
    EXPECT_TRUE(object);
    // The 30th frame ends the clip, and one more leaves time for the object to be removed.
    engine.RunFrames(2);
    EXPECT_FALSE(object) << "gone with the clip's end";
}

TEST(AudioListenerTest, MoreThanOneActiveListenerIsWarnedAbout)
{
    Engine engine;
    ScopedLogCapture log;
    SceneObject::Create("MainCamera").AddComponent<AudioListener>();
    EXPECT_FALSE(log.Contains("listeners"));
    // The warning comes as the second listener is added, with no frame run, and the first one
    // stays active.
    SceneObject::Create("MirrorCamera").AddComponent<AudioListener>();
    EXPECT_TRUE(log.Contains("2 audio listeners"));
    EXPECT_TRUE(log.Contains("MainCamera"));
    EXPECT_EQ(engine.Module<AudioSystem>().ActiveListener()->Owner().name, "MainCamera");
}

TEST(AudioListenerTest, VolumeIsKeptInRangeAndBelongsToTheEngine)
{
    {
        Engine engine;
        // Values above 1 are cut to 1. The inner block then ends this engine while it is quiet and
        // paused, so that the next one can be seen to start at full volume and unpaused.
        AudioListener::SetVolume(1.5f);
        EXPECT_EQ(AudioListener::Volume(), 1.0f);
        AudioListener::SetVolume(0.25f);
        AudioListener::SetPaused(true);
        EXPECT_EQ(AudioListener::Volume(), 0.25f);
    }
    Engine fresh;
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(AudioListener::Paused());
}

TEST(AudioRegistrationTest, ContentCanNameTheComponentsAndTheirFields)
{
    // Looked up by text, as content does, and with no engine running. Renaming a component or one
    // of these fields breaks the content that names it.
    const ComponentType* source = ComponentRegistry::Find("AudioSource");
    ASSERT_NE(source, nullptr);
    for (const char* field : {"clip", "loop", "volume", "pitch", "minDistance", "maxDistance", "spatialBlend", "mute",
                              "playOnAwake", "ignoreListenerPause"}) {
        EXPECT_NE(source->FindField(field), nullptr) << field;
    }
    EXPECT_NE(ComponentRegistry::Find("AudioListener"), nullptr);
}

} // namespace
