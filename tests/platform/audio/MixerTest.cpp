/*
 * Mixes sources into memory and checks the result by sample value and by counting the frames that
 * are not silent, covering pacing, gains, pausing, resampling and placement. The clips are
 * constant, so an expected sample is simply 0.5 times the gains that apply. The device tests at
 * the end go through OpenDevice instead, choosing the SDL driver by environment variable, and
 * check that sources run out on time whatever takes the mix.
 */
#include "AudioTestSupport.h"

#include "platform/audio/MemoryAudioOutput.h"

#include <cstdlib>

namespace {

// Mixes into memory at 48 kHz: 800 output frames per 1/60 s frame.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = std::make_unique<MemoryAudioOutput>(48000);
        output = made.get();
        engine.Module<AudioSystem>().SetOutput(std::move(made));
    }

    float Left(size_t frame) const { return output->Samples()[frame * 2]; }
    float Right(size_t frame) const { return output->Samples()[frame * 2 + 1]; }
    // Counts the output frames where either channel is not exactly zero, over everything mixed
    // since the output was set or cleared.
    size_t HeardFrames() const
    {
        size_t heard = 0;
        for (size_t i = 0; i < output->FrameCount(); ++i) heard += Left(i) != 0 || Right(i) != 0;
        return heard;
    }

    Engine engine;
    MemoryAudioOutput* output = nullptr;
    std::unique_ptr<AudioClip> steady = SteadyClip(1.0f, 0.5f);
};

TEST_F(MixerTest, TheOutputKeepsPaceWithTheClock)
{
    engine.RunFrames(7);
    EXPECT_EQ(output->FrameCount(), 5600u);
    // 367.5 output frames a frame: the half frames add up instead of being lost.
    auto uneven = std::make_unique<MemoryAudioOutput>(22050);
    MemoryAudioOutput& kept = *uneven;
    engine.Module<AudioSystem>().SetOutput(std::move(uneven));
    engine.RunFrames(7);
    // 7 * 367.5 is 2572.5, so 2572 whole frames; cutting each engine frame to 367 would give only
    // 2569.
    EXPECT_EQ(kept.FrameCount(), 2572u);
}

TEST_F(MixerTest, SourceAndGlobalVolumesMultiply)
{
    AudioSource& source = MakeSource(*steady);
    source.volume = 0.5f;
    AudioListener::SetVolume(0.5f);
    source.Play();
    engine.RunFrame();
    // 0.5 from the clip, halved by the source and halved again by the listener; the mono clip
    // reaches both sides alike.
    EXPECT_FLOAT_EQ(Left(400), 0.125f);
    EXPECT_FLOAT_EQ(Right(400), 0.125f);
}

TEST_F(MixerTest, PausedMutedAndStoppedSourcesAreSilent)
{
    AudioSource& music = MakeSource(*steady, "Music");
    AudioSource& menu = MakeSource(*steady, "Menu");
    menu.ignoreListenerPause = true;
    menu.volume = 0.2f;
    music.Play();
    menu.Play();
    AudioListener::SetPaused(true);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(Left(100), 0.1f) << "only the menu sound";
    menu.mute = true;
    engine.RunFrame();
    // The count covers both engine frames: 800 from the menu sound before it was muted, and none
    // added since.
    EXPECT_EQ(HeardFrames(), 800u);
}

TEST_F(MixerTest, AClipThatEndsMidFrameLeavesSilenceAfterIt)
{
    auto blip = SteadyClip(0.01f); // 480 frames
    MakeSource(*blip).Play();
    // The second frame shows that the clip neither starts over nor leaves a tail.
    engine.RunFrames(2);
    EXPECT_EQ(HeardFrames(), 480u);
}

TEST_F(MixerTest, ClipsAreResampledToTheOutputRate)
{
    auto lowRate = SteadyClip(0.01f, 0.5f, 24000); // 240 clip frames = 480 output frames
    AudioSource& source = MakeSource(*lowRate);
    source.pitch = 2.0f;
    source.Play();
    engine.RunFrame();
    EXPECT_EQ(HeardFrames(), 240u) << "double pitch plays in half the time";
}

// A source position relative to a listener at the origin, with the level expected on each side.
struct PlaceCase {
    const char* what;
    Vector3 position;
    float left;
    float right;
};

TEST_F(MixerTest, PlacedSoundsFadeWithDistanceAndPanToTheirSide)
{
    SceneObject::Create("Camera").AddComponent<AudioListener>();
    const PlaceCase cases[] = {
        {"inside the minimum distance", {0, 0, 0.5f}, 0.5f, 0.5f},
        {"ten times the minimum, straight ahead", {0, 0, 10}, 0.05f, 0.05f},
        {"ten metres to the right", {10, 0, 0}, 0.0f, 0.05f},
        {"beyond the maximum distance it holds", {0, 0, 1000}, 0.5f / 20.0f, 0.5f / 20.0f},
    };
    for (const PlaceCase& c : cases) {
        // Empties the output so that frame 10 below belongs to this case and not to the first one.
        output->Clear();
        AudioSource& source = MakeSource(*steady, c.what);
        source.spatialBlend = 1;
        // Between the two distances the gain is minimum / distance: at 10 m, 0.5 * 1 / 10 = 0.05.
        // Past 20 m it stays at 1 / 20, giving 0.025.
        source.minDistance = 1;
        source.maxDistance = 20;
        source.transform().SetPosition(c.position);
        source.Play();
        engine.RunFrame();
        EXPECT_NEAR(Left(10), c.left, 1e-5f) << c.what;
        EXPECT_NEAR(Right(10), c.right, 1e-5f) << c.what;
        // The object stays in the scene, so without this its sound would be added to the next
        // case.
        source.Stop();
    }
}

TEST_F(MixerTest, AFlatSoundIgnoresWhereItIs)
{
    SceneObject::Create("Camera").AddComponent<AudioListener>();
    AudioSource& source = MakeSource(*steady);
    // Far beyond any hearing distance used above, yet the level stays whole because spatialBlend
    // is left at its default.
    source.transform().SetPosition({300, 0, 0});
    source.Play();
    engine.RunFrame();
    EXPECT_FLOAT_EQ(Left(10), 0.5f);
    EXPECT_FLOAT_EQ(Right(10), 0.5f);
}

TEST(AudioDeviceTest, WithoutADeviceItMixesSilentlyAfterOneLogLine)
{
    // No such driver: the same as a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    // Capturing starts before OpenDevice, which is the call that logs the line.
    ScopedLogCapture log;
    AudioSystem& audio = engine.Module<AudioSystem>();
    EXPECT_FALSE(audio.OpenDevice());
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(audio.Output().Name(), "silent");
    EXPECT_TRUE(log.Contains("mixing silently")) << log.Text();
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();

    auto clip = SteadyClip(0.5f);
    AudioSource& source = MakeSource(*clip);
    source.Play();
    // 30 frames of 1/60 s are the 0.5 s the clip lasts.
    engine.RunFrames(30);
    EXPECT_FALSE(source.IsPlaying()) << "time still passes for silent sources";
}

#if GAME_WITH_SDL_AUDIO
TEST(AudioDeviceTest, TheSdlDeviceTakesTheMixFromTheFrameLoop)
{
    // SDL's dummy driver opens a device that plays to nowhere, so the real path runs here too.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    AudioSystem& audio = engine.Module<AudioSystem>();
    bool opened = audio.OpenDevice();
    // Cleared before the assertion, which leaves the test on failure and would otherwise pass the
    // driver setting on to later tests.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(opened);
    EXPECT_EQ(audio.Output().Name(), "dummy");
    EXPECT_TRUE(audio.Output().TakesSamples());

    auto clip = SteadyClip(0.5f);
    AudioSource& source = MakeSource(*clip);
    source.Play();
    engine.RunFrames(30);
    EXPECT_FALSE(source.IsPlaying());
}
#endif

} // namespace
