/*
 * Plays constant-valued clips through the mixer one engine frame at a time and reads the mixed
 * samples back from memory, to pin how a change of volume, pitch or clip reaches a source that is
 * already playing. A test lets a source settle for a frame, changes a property and inspects the
 * chunks mixed after that. Samples pile up over the whole test, so the chunk of engine frame n
 * starts at output frame n * 800.
 */
#include "AudioTestSupport.h"

#include "platform/audio/MemoryAudioOutput.h"

#include <cmath>
#include <limits>

namespace {

// 48 kHz: each 1/60 s frame mixes one chunk of 800 output frames.
class MixRampTest : public ::testing::Test {
protected:
    static constexpr size_t Chunk = 800;

    void SetUp() override
    {
        auto made = std::make_unique<MemoryAudioOutput>(48000);
        // Taken before the move: the audio system receives the output, and the test keeps only
        // this pointer for reading.
        output = made.get();
        engine.Module<AudioSystem>().SetOutput(std::move(made));
    }

    // Samples are interleaved left, right, so output frame 3 has its left sample at index 6.
    float Left(size_t frame) const { return output->Samples()[frame * 2]; }
    // The largest change from one output frame to the next over [from, to).
    float LargestStep(size_t from, size_t to) const
    {
        float largest = 0;
        // Starts one past from because each frame is compared with the one before; passing Chunk -
        // 1 therefore includes the join between two chunks.
        for (size_t i = from + 1; i < to; ++i) largest = std::max(largest, std::abs(Left(i) - Left(i - 1)));
        return largest;
    }

    Engine engine;
    MemoryAudioOutput* output = nullptr;
    std::unique_ptr<AudioClip> steady = SteadyClip(1.0f, 0.5f);
};

TEST_F(MixRampTest, AVolumeJumpIsSpreadEvenlyOverTheNextChunk)
{
    AudioSource& source = MakeSource(*steady);
    source.loop = true;
    source.volume = 0.2f;
    source.Play();
    engine.RunFrame();
    EXPECT_FLOAT_EQ(Left(Chunk - 1), 0.1f) << "a sound starts at its own level, without a ramp";

    source.volume = 1.0f;
    engine.RunFrame();
    // The clip holds 0.5, so volume 0.2 gives 0.1 and volume 1 gives 0.5: 0.4 over 800 frames is
    // 0.0005 a frame.
    const float evenStep = (0.5f - 0.1f) / Chunk;
    EXPECT_LE(LargestStep(Chunk - 1, 2 * Chunk), evenStep * 1.01f) << "no step larger than the ramp's, even at the join";
    EXPECT_NEAR(Left(Chunk), 0.1f, 2 * evenStep);
    EXPECT_NEAR(Left(2 * Chunk - 1), 0.5f, 2 * evenStep);

    engine.RunFrame();
    EXPECT_FLOAT_EQ(Left(2 * Chunk), 0.5f) << "held once reached";
    EXPECT_FLOAT_EQ(Left(3 * Chunk - 1), 0.5f);
}

TEST_F(MixRampTest, APitchJumpMovesTheClipOnByTheMeanOfBothPitches)
{
    AudioSource& source = MakeSource(*steady);
    source.loop = true;
    source.Play();
    engine.RunFrame();
    source.pitch = 2.0f;
    engine.RunFrame();
    // One frame at pitch 1, then one ramping from 1 to 2 with mean 1.5: 2.5 / 60, about 0.0417 s.
    // The next frame runs at a full 2.
    EXPECT_NEAR(source.Time(), (1.0f + 1.5f) / 60.0f, 1e-4f);
    engine.RunFrame();
    EXPECT_NEAR(source.Time(), (1.0f + 1.5f + 2.0f) / 60.0f, 1e-4f);
}

TEST_F(MixRampTest, ASourceWhoseVolumeOrPitchIsNotANumberIsSilentAndTheOthersAreHeard)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    AudioSource& heard = MakeSource(*steady, "heard");
    heard.volume = 0.25f;
    AudioSource& badVolume = MakeSource(*steady, "bad volume");
    badVolume.volume = notANumber;
    AudioSource& badPitch = MakeSource(*steady, "bad pitch");
    badPitch.pitch = infinite;
    for (AudioSource* source : {&heard, &badVolume, &badPitch}) {
        source->loop = true;
        source->Play();
    }
    engine.RunFrames(2);
    // Only the good source counts: 0.5 * 0.25. One NaN added to the sum would make the whole
    // sample NaN and fail here.
    for (size_t i = 0; i < 2 * Chunk; ++i) ASSERT_FLOAT_EQ(Left(i), 0.125f) << "frame " << i;

    // Back to a number, it fades in from silence instead of jumping in.
    badVolume.volume = 1.0f;
    engine.RunFrame();
    EXPECT_NEAR(Left(2 * Chunk), 0.125f, 0.01f);
    EXPECT_NEAR(Left(3 * Chunk - 1), 0.625f, 0.01f);
}

TEST_F(MixRampTest, ALoopAtVolumeZeroMovesOnWithoutBeingMixed)
{
    // Not a number in every sample: mixed at any gain it would spoil the whole output.
    auto poison = std::make_unique<AudioClip>("poison", 1, 48000,
                                              std::vector<float>(48000, std::numeric_limits<float>::quiet_NaN()));
    AudioSource& quiet = MakeSource(*poison, "quiet");
    quiet.loop = true;
    quiet.volume = 0;
    quiet.Play();
    AudioSource& heard = MakeSource(*steady, "heard");
    heard.loop = true;
    heard.Play();
    engine.RunFrames(3);
    for (size_t i = 0; i < 3 * Chunk; ++i) ASSERT_FLOAT_EQ(Left(i), 0.5f) << "frame " << i;
    // Three frames of 1/60 s make 0.05 s, although none of the clip was mixed.
    EXPECT_NEAR(quiet.Time(), 3 / 60.0f, 1e-4f) << "still keeping time";
    EXPECT_TRUE(quiet.IsPlaying());
}

TEST_F(MixRampTest, ALoopTurnedDownToZeroFadesOutOverOneChunkAndThenRests)
{
    AudioSource& source = MakeSource(*steady);
    source.loop = true;
    source.Play();
    engine.RunFrame();
    source.volume = 0;
    // The first frame holds the ramp from 0.5 down to 0, the second must be exactly 0.
    engine.RunFrames(2);
    EXPECT_GT(Left(Chunk), 0.49f);
    EXPECT_LT(Left(2 * Chunk - 1), 0.001f);
    for (size_t i = 2 * Chunk; i < 3 * Chunk; ++i) ASSERT_EQ(Left(i), 0.0f);
}

TEST_F(MixRampTest, AClipChangedWhilePlayingTakesOverAndKeepsTime)
{
    // A negative value tells at once which of the two clips is being heard.
    auto other = SteadyClip(0.5f, -0.3f);
    AudioSource& source = MakeSource(*steady);
    source.loop = true;
    source.Play();
    engine.RunFrames(36); // 0.6 s into the 1 s clip
    source.clip = other.get();
    engine.RunFrame();
    EXPECT_FLOAT_EQ(Left(36 * Chunk + 10), -0.3f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.1f + 1 / 60.0f, 1e-4f) << "0.6 s into a 0.5 s loop wraps to 0.1 s";

    source.clip = nullptr;
    engine.RunFrame();
    EXPECT_FALSE(source.IsPlaying()) << "no clip: nothing plays";
    EXPECT_EQ(Left(37 * Chunk + 10), 0.0f);
}

} // namespace
