/*
 * Turns the bytes of a WAV file into interleaved float samples. ReadFile loads the whole file,
 * offers it to ReadWithSdl and, when that returns nothing, hands the same bytes to ReadRiff, which
 * walks the chunks and needs a format from ReadFormat before Decode can run. Without
 * GAME_WITH_SDL_AUDIO the SDL step returns nothing at once, so ReadRiff does all the work.
 * Failures come back as an empty optional with the reason in error. SDL's message may stay there
 * after the fallback succeeds, so judge by the result, not by error.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#if GAME_WITH_SDL_AUDIO
#include <SDL.h>
#endif

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

// Values are put together byte by byte, low byte first, so neither alignment nor the host's byte
// order matters: 80 BB gives 0xBB80, which is 48000.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Compares exactly four bytes with no terminator, so p must have four readable bytes and tags keep
// their padding, as in "fmt ".
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

// The sample rate is read as unsigned and stored as int, so an absurd rate above INT_MAX turns
// negative and is refused by the check for less than 1.
std::optional<Format> ReadFormat(std::span<const uint8_t> chunk, std::string& error)
{
    // 16 bytes reach just past the bit depth at offset 14. The byte rate and block size in between
    // are skipped, since Decode works out the frame size from channels and bits.
    if (chunk.size() < 16) return error = "its format chunk is too short", std::nullopt;
    Format format{Read16(&chunk[0]), Read16(&chunk[2]), static_cast<int>(Read32(&chunk[4])), Read16(&chunk[14])};
    // The extensible header names the real format in the first two bytes of its sub-format.
    if (format.tag == FormatExtensible && chunk.size() >= 26) format.tag = Read16(&chunk[24]);
    // Only whole-byte depths pass, which keeps bits / 8 in Decode exact and never zero.
    bool pcm = format.tag == FormatPcm && (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    bool floating = format.tag == FormatFloat && (format.bits == 32 || format.bits == 64);
    if (!pcm && !floating) return error = "its sample format is not plain PCM or float", std::nullopt;
    // Zero channels would make the frame size zero, and Decode divides by it.
    if (format.channels < 1 || format.frequency < 1) return error = "it has no channels or no sample rate", std::nullopt;
    return format;
}

// Needs bits / 8 readable bytes at p and a format that ReadFormat accepted. Float samples pass
// through unclamped, so a file may hold values beyond -1 to 1.
float DecodeSample(const uint8_t* p, const Format& format)
{
    if (format.tag == FormatFloat) {
        if (format.bits == 32) {
            float value;
            std::memcpy(&value, p, 4);
            return value;
        }
        double value;
        std::memcpy(&value, p, 8);
        return static_cast<float>(value);
    }
    // Integers are divided by half their range, so the lowest value becomes exactly -1: in 16
    // bits, -32768 gives -1 and 16384 gives 0.5.
    switch (format.bits) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f; // 8-bit PCM is unsigned
    case 16: return static_cast<float>(static_cast<int16_t>(Read16(p))) / 32768.0f;
    case 24: {
        // The three bytes go into the top of a 32-bit word and are shifted back down, which copies
        // the sign bit: FF FF FF becomes 0xFFFFFF00, or -256, and then -1.
        int32_t value = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
        return static_cast<float>(value) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(Read32(p))) / 2147483648.0f;
    }
}

DecodedSound Decode(std::span<const uint8_t> data, const Format& format)
{
    const size_t sampleBytes = static_cast<size_t>(format.bits / 8);
    const size_t frameBytes = sampleBytes * static_cast<size_t>(format.channels);
    // The division drops a partial frame at the end: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames and 4 samples.
    const size_t frames = data.size() / frameBytes;
    DecodedSound sound{format.channels, format.frequency, {}};
    sound.samples.resize(frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = DecodeSample(&data[i * sampleBytes], format);
    return sound;
}

} // namespace

std::optional<DecodedSound> WavReader::ReadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return error = "can't be opened", std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (auto decoded = ReadWithSdl(bytes, error)) return decoded;
    return ReadRiff(bytes, error);
}

std::optional<DecodedSound> WavReader::ReadRiff(std::span<const uint8_t> bytes, std::string& error)
{
    // The RIFF size at offset 4 is ignored; the walk below is bounded by the bytes really present.
    if (bytes.size() < 12 || !Tag(&bytes[0], "RIFF") || !Tag(&bytes[8], "WAVE")) return error = "is not a RIFF WAVE file", std::nullopt;
    std::optional<Format> format;
    size_t at = 12;
    // Going on only while a full 8-byte chunk header fits also keeps the subtraction for the
    // available bytes from wrapping below zero.
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = &bytes[at];
        size_t size = Read32(header + 4);
        size_t available = std::min(size, bytes.size() - at - 8); // a cut-off file keeps what it has
        std::span<const uint8_t> chunk = bytes.subspan(at + 8, available);
        if (Tag(header, "fmt ")) {
            format = ReadFormat(chunk, error);
            if (!format) return std::nullopt;
        } else if (Tag(header, "data")) {
            // Without a format the bytes can't be split into samples. The first data chunk ends
            // the walk, so later chunks are never looked at.
            if (!format) return error = "its data comes before its format", std::nullopt;
            return Decode(chunk, *format);
        }
        // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1); // chunks are padded to an even length
    }
    return error = "has no data chunk", std::nullopt;
}

#if GAME_WITH_SDL_AUDIO

namespace {

// SDL reserves a chunk's claimed length before it reads it. The chunk that claims more than the
// file holds (a cut-off file's last one) is cut to what it holds, and the RIFF size with it, so
// that SDL decodes what there is without reserving what there is not. SDL also reads files that
// lack the RIFF header and start at "WAVE".
std::vector<uint8_t> CutToTheFile(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> cut(bytes.begin(), bytes.end());
    auto write32 = [&](size_t at, size_t value) {
        for (int i = 0; i < 4; ++i) cut[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    size_t firstChunk = 0;
    if (cut.size() >= 12 && Tag(&cut[0], "RIFF")) {
        // The RIFF size leaves out its own 8-byte header, so a 100-byte file can claim 92 at most.
        write32(4, std::min<size_t>(Read32(&cut[4]), cut.size() - 8));
        firstChunk = 12;
    } else if (cut.size() >= 4 && Tag(&cut[0], "WAVE")) {
        firstChunk = 4;
    } else {
        // Anything else goes to SDL unchanged, and SDL decides whether to refuse it.
        return cut;
    }
    for (size_t at = firstChunk; at + 8 <= cut.size();) {
        const size_t size = Read32(&cut[at + 4]);
        const size_t held = cut.size() - at - 8;
        // In a 100-byte file, a data chunk whose header starts at 36 holds at most 100 - 36 - 8 =
        // 56 bytes. It runs to the end, so no chunk can follow it.
        if (size > held) {
            write32(at + 4, held);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return cut;
}

} // namespace

std::optional<DecodedSound> WavReader::ReadWithSdl(std::span<const uint8_t> bytes, std::string& error)
{
    // SDL reads straight from this memory without copying it, so it must live until the load is
    // done.
    const std::vector<uint8_t> file = CutToTheFile(bytes);
    SDL_AudioSpec loaded{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL takes the size as an int, so larger files are turned away before the cast. The 1 tells
    // SDL to close its reader, even on failure.
    if (file.size() > static_cast<size_t>(INT_MAX) ||
        !SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &loaded, &buffer, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // From here every return frees SDL's buffer.
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> held(buffer, &SDL_FreeWAV);
    SDL_AudioCVT convert;
    // Channels and rate are the same on both sides, so only the sample format changes.
    if (SDL_BuildAudioCVT(&convert, loaded.format, loaded.channels, loaded.freq, AUDIO_F32SYS, loaded.channels, loaded.freq) < 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    if (length == 0) return DecodedSound{loaded.channels, loaded.freq, {}};
    // SDL converts in place, so the buffer needs room for the largest stage: 16-bit samples double
    // in size on their way to float.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(convert.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // len_cvt is set only by a conversion; data that was float already keeps its length.
    size_t converted = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
    // SDL sizes a file's data by its block size, which a broken file may set apart from its
    // channels: only whole frames are kept.
    const size_t frames = converted / sizeof(float) / static_cast<size_t>(loaded.channels);
    DecodedSound sound{loaded.channels, loaded.freq, std::vector<float>(frames * static_cast<size_t>(loaded.channels))};
    if (!sound.samples.empty()) std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * sizeof(float));
    return sound;
}

#else

std::optional<DecodedSound> WavReader::ReadWithSdl(std::span<const uint8_t>, std::string&) { return std::nullopt; }

#endif
