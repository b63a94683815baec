#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Raw image bytes as files store them: rows top first, channels interleaved.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; always 4 after decoding
    std::vector<uint8_t> bytes;
};

// PNG and JPEG through stb. Decoding always yields RGBA; a broken file, another format or a
// picture wider or taller than MaxSide yields an empty image.
class ImageCodec {
public:
    // Wider or taller than any texture the game draws; bounds a picture's memory to 256 MB.
    static constexpr int MaxSide = 8192;

    // maxSide bounds a picture from outside tighter still; it is checked before any pixel is read.
    static DecodedImage Decode(std::span<const uint8_t> fileBytes, int maxSide = MaxSide);
    static std::vector<uint8_t> EncodePng(const DecodedImage& image);
    // quality 1..100
    static std::vector<uint8_t> EncodeJpeg(const DecodedImage& image, int quality);

    static bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
    static bool WriteFile(const std::string& path, std::span<const uint8_t> bytes);
};
