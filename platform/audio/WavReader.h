#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Decoded sound: interleaved samples from -1 to 1.
struct DecodedSound {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;
};

// Reads WAV files. The window build lets SDL decode them (it knows the compressed kinds too);
// headless builds, and SDL's refusals, use our own reader of plain RIFF files: integer PCM of
// 8, 16, 24 or 32 bits and 32- or 64-bit float, any number of channels.
class WavReader {
public:
    static std::optional<DecodedSound> ReadFile(const std::string& path, std::string& error);
    static std::optional<DecodedSound> ReadRiff(std::span<const uint8_t> bytes, std::string& error);

private:
    static std::optional<DecodedSound> ReadWithSdl(std::span<const uint8_t> bytes, std::string& error);
};
