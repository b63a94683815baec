/*
 * Decodes WAV data by two routes, ReadRiff on bytes in memory and ReadFile on a path, and holds
 * both to the same sample pattern. Damaged or odd input is built byte by byte and written to a
 * temporary file, so that it takes the route of a real sound file. What cannot be decoded must
 * give no sound and a reason. The clip tests then load through AudioClip and the content roots,
 * where a failed load turns into a null clip.
 */
#include "AudioTestSupport.h"

#include "platform/audio/WavReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// What a file must decode to. A frame is one sample for each channel, so 400 stereo frames are 800
// samples.
struct WavCase {
    const char* file;
    int channels;
    int frequency;
    size_t frames;
    // Follows the precision of the format: an 8-bit step is 1/128, about 0.008, so that case needs
    // 1e-2, while float data is nearly exact.
    float tolerance;
};

// The fixtures hold 0, 0.5, -0.5, 0.25 repeated on the first channel, negated on the second.
const WavCase wavCases[] = {
    {"pcm16_mono.wav", 1, 8000, 4000, 1e-3f},
    {"pcm8_stereo.wav", 2, 11025, 400, 1e-2f},
    {"pcm24_mono.wav", 1, 22050, 400, 1e-5f},
    {"float32_stereo.wav", 2, 44100, 400, 1e-6f},
    {"extensible16_stereo.wav", 2, 16000, 400, 1e-3f},
};

// Checks the layout and the first eight frames, two turns of the pattern. A failed ASSERT leaves
// only this helper, not the calling test.
void ExpectPattern(const DecodedSound& sound, const WavCase& c)
{
    ASSERT_EQ(sound.channels, c.channels) << c.file;
    EXPECT_EQ(sound.frequency, c.frequency) << c.file;
    // Must hold before the loop, which indexes the samples without a check of its own.
    ASSERT_EQ(sound.samples.size(), c.frames * static_cast<size_t>(c.channels)) << c.file;
    const float pattern[] = {0.0f, 0.5f, -0.5f, 0.25f};
    for (size_t frame = 0; frame < 8; ++frame) {
        for (int channel = 0; channel < c.channels; ++channel) {
            // Stereo frame 2, channel 1 is sample 2 * 2 + 1 = 5 and must be 0.5, the negated -0.5.
            float expected = pattern[frame % 4] * (channel == 0 ? 1.0f : -1.0f);
            EXPECT_NEAR(sound.samples[frame * static_cast<size_t>(c.channels) + static_cast<size_t>(channel)], expected, c.tolerance)
                << c.file << " frame " << frame << " channel " << channel;
        }
    }
}

// Reads a whole file unchanged; one that cannot be opened gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The bytes as a file of their own, read as the sound loader reads it.
std::optional<DecodedSound> ReadAsFile(const std::vector<uint8_t>& bytes, std::string& error)
{
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("wav_reader_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "sound.wav").string();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the reader opens the file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto sound = WavReader::ReadFile(file, error);
    std::filesystem::remove_all(folder);
    return sound;
}

TEST(WavReaderTest, OwnReaderDecodesEveryPlainFormat)
{
    for (const WavCase& c : wavCases) {
        std::string error;
        auto sound = WavReader::ReadRiff(Bytes(AudioFixture(c.file)), error);
        // The optional is dereferenced next, so an empty one has to end the test here.
        ASSERT_TRUE(sound) << c.file << ": " << error;
        ExpectPattern(*sound, c);
    }
}

// In the window build this goes through SDL's decoder; both must agree.
TEST(WavReaderTest, FilesDecodeTheSameThroughTheBuildsDecoder)
{
    for (const WavCase& c : wavCases) {
        std::string error;
        auto sound = WavReader::ReadFile(AudioFixture(c.file), error);
        ASSERT_TRUE(sound) << c.file << ": " << error;
        ExpectPattern(*sound, c);
    }
}

// A cut-off file whose data chunk still claims nearly 4 GB: the decoder must not reserve what the
// file does not hold, and the frames that are there play.
TEST(WavReaderTest, ACutOffFileDecodesWhatItHoldsThroughTheBuildsDecoder)
{
    std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 0xF8, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E',
                               'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                               'd', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0xFF};
    // 16-bit samples are scaled by 32768: 16384 becomes 0.5 and 8192 becomes 0.25, the pattern of
    // the fixtures.
    const int16_t pattern[] = {0, 16384, -16384, 8192};
    for (int frame = 0; frame < 8; ++frame) {
        // Made unsigned so the shift below brings in no sign bits. WAV stores the low byte first:
        // -16384 is 0xC000, written as 00 C0.
        const auto sample = static_cast<uint16_t>(pattern[frame % 4]);
        bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<uint8_t>(sample >> 8));
    }
    std::string error;
    auto sound = ReadAsFile(bytes, error);
    ASSERT_TRUE(sound) << error;
    ExpectPattern(*sound, {"cut_off.wav", 1, 8000, 8, 1e-3f});

    // SDL also reads a file that lacks the RIFF header and starts at "WAVE"; our own reader does not.
    bytes.erase(bytes.begin(), bytes.begin() + 8);
    // The first eight bytes, the RIFF tag and its size, are gone, so the same data now starts at
    // "WAVE".
    sound = ReadAsFile(bytes, error);
#if GAME_WITH_SDL_AUDIO
    ASSERT_TRUE(sound) << error;
    ExpectPattern(*sound, {"cut_off.wav without its RIFF header", 1, 8000, 8, 1e-3f});
#else
    EXPECT_FALSE(sound);
#endif
}

// Three channels of 16 bits, but a block size of one sample: whichever decoder reads it, the sound
// holds whole frames only.
TEST(WavReaderTest, ABlockSizeThatDisagreesWithTheChannelsStillGivesWholeFrames)
{
    const std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 46, 0, 0, 0, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 3, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                                     'd', 'a', 't', 'a', 10, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
    std::string error;
    auto sound = ReadAsFile(bytes, error);
    ASSERT_TRUE(sound) << error;
    ASSERT_EQ(sound->channels, 3);
    // Ten bytes of data are five samples, which three channels cannot share evenly; a part frame
    // left in would show as a remainder.
    EXPECT_EQ(sound->samples.size() % 3, 0u) << sound->samples.size() << " samples";
}

// Float stereo with three bytes of data: less than one frame, so a sound of no samples.
TEST(WavReaderTest, DataShorterThanAFrameIsASoundOfNoSamples)
{
    const std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16, 0, 0, 0, 3, 0, 2, 0, 0x80, 0xBB, 0, 0, 0, 0xDC, 5, 0, 8, 0, 32, 0,
                                     'd', 'a', 't', 'a', 3, 0, 0, 0, 1, 2, 3, 0};
    std::string error;
    auto sound = ReadAsFile(bytes, error);
    // Success with nothing in it: the result holds a value, unlike a refused file, and still knows
    // its channels.
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 2);
    EXPECT_TRUE(sound->samples.empty());
}

TEST(WavReaderTest, WhatIsNoPlainWavIsRefusedWithAReason)
{
    // Puts a chunk list behind a RIFF header whose size field is left at 0. The cases below expect
    // complaints about the chunks, so that size must not be what stops the reader.
    auto riff = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    // An ADPCM format chunk (tag 2), and a file with a format but no data.
    std::vector<uint8_t> adpcm{'f', 'm', 't', ' ', 16, 0, 0, 0, 2, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0, 4, 0};
    std::vector<uint8_t> pcm{'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0};
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Bad cases[] = {
        {Bytes(AudioFixture("not_a_wav.wav")), "not a RIFF"},
        {riff(adpcm), "not plain PCM"},
        {riff(pcm), "no data"},
        {riff({'d', 'a', 't', 'a', 0, 0, 0, 0}), "before its format"},
    };
    for (const Bad& c : cases) {
        std::string error;
        EXPECT_FALSE(WavReader::ReadRiff(c.bytes, error));
        // Looks for a part of the message, so the wording around it can change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AudioClipTest, ContentClipsLoadOnceByResourcePath)
{
    Engine engine;
    // The roots are shared by the whole process, so the test clears them again at its end.
    ContentRoots::Set({AudioFixture("")});
    AudioClip* beep = AudioClip::Load("Sounds/beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->Name(), "beep");
    EXPECT_FLOAT_EQ(beep->Length(), 0.5f);
    // Comparing pointers, not contents, shows that the second load returned the clip already held.
    EXPECT_EQ(AudioClip::Load("Sounds/beep"), beep);
    EXPECT_EQ(AudioClip::Load(AudioFixture("pcm24_mono.wav"))->Frequency(), 22050) << "a file path works too";
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/beep"), beep) << "the same resource as any other";
    ContentRoots::Set({});
}

TEST(AudioClipTest, AMissingClipIsSilenceNotAnError)
{
    Engine engine;
    ContentRoots::Set({AudioFixture("")});
    // Opened before the loads, so the empty text checked at the end covers them as well as the
    // playing.
    ScopedLogCapture log;
    EXPECT_EQ(AudioClip::Load("Sounds/never_recorded"), nullptr);
    // A file that exists but does not decode gives null just like one that is missing.
    EXPECT_EQ(AudioClip::Load(AudioFixture("not_a_wav.wav")), nullptr);

    AudioSource& source = SceneObject::Create("Radio").AddComponent<AudioSource>();
    source.clip = AudioClip::Load("Sounds/never_recorded");
    // Playing with a null clip is allowed: the source is simply not playing after the next frame.
    source.Play();
    engine.RunFrame();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Text(), "");
    ContentRoots::Set({});
}

} // namespace
