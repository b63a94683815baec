/*
 * Turns PNG and JPEG bytes into RGBA pixels and back through stb, and moves whole files to and
 * from memory. Decode runs its cheap checks on signature, chunk lengths and claimed size before
 * the decoder allocates for the pixels. The encoders collect stb's output in a vector and return
 * it empty for an image whose fields do not agree with its bytes.
 */
#include "platform/render/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

// The encoder may hand over its output in several pieces; context is the vector they are joined
// in, in order.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool IsEncodable(const DecodedImage& image)
{
    // Widening the first factor makes the whole product size_t. A 2x2 RGBA image needs 16 bytes; a
    // longer buffer passes too.
    return image.width > 0 && image.height > 0 && image.channels >= 1 && image.channels <= 4 &&
           image.bytes.size() >= static_cast<size_t>(image.width) * image.height * image.channels;
}

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> signature)
{
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

constexpr uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t JpegSignature[] = {0xFF, 0xD8, 0xFF};

// The decoder reserves each PNG chunk's claimed length before reading it: a chunk longer than
// what is left of the file is refused first (the decoder would fail on it anyway). Bytes after
// the last chunk are not the picture's.
bool PngChunksFitTheFile(std::span<const uint8_t> bytes)
{
    constexpr size_t lengthAndType = 8;
    constexpr size_t checksum = 4;
    size_t at = sizeof PngSignature;
    while (bytes.size() - at >= lengthAndType) {
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true; // nothing after it is read
        if (length > bytes.size() - at - lengthAndType) return false;
        at += lengthAndType + length;
        // A last chunk with its checksum cut short stops at the end of the file instead of
        // stepping past it.
        at += std::min(checksum, bytes.size() - at);
    }
    return true;
}

// The decoder knows more formats, some without a signature; only these two are ours to read.
bool IsReadable(std::span<const uint8_t> bytes)
{
    if (StartsWith(bytes, PngSignature)) return PngChunksFitTheFile(bytes);
    return StartsWith(bytes, JpegSignature);
}

// The decoder reserves memory by the size a header claims, before it reads a pixel: the size is
// checked first.
bool HasUsableSize(std::span<const uint8_t> fileBytes, int maxSide)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    return stbi_info_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()), &width, &height, &channels) &&
           width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

}  // namespace

DecodedImage ImageCodec::Decode(std::span<const uint8_t> fileBytes, int maxSide)
{
    // Callers can tighten the limit but not loosen it: 1024 stays 1024, 20000 becomes 8192.
    maxSide = std::min(maxSide, MaxSide);
    DecodedImage image;
    // The order matters: the length must fit an int before HasUsableSize casts it for stb.
    if (fileBytes.size() > static_cast<size_t>(INT_MAX) || !IsReadable(fileBytes) || !HasUsableSize(fileBytes, maxSide)) return image;
    int channelsInFile = 0;
    std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()), &image.width, &image.height,
                              &channelsInFile, 4));
    // A fresh image, since the decoder may already have written a width and height into the other
    // one.
    if (!pixels) return {};
    image.channels = 4;
    image.bytes.assign(pixels.get(), pixels.get() + static_cast<size_t>(image.width) * image.height * 4);
    return image;
}

std::vector<uint8_t> ImageCodec::EncodePng(const DecodedImage& image)
{
    std::vector<uint8_t> out;
    if (!IsEncodable(image)) return out;
    stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, image.channels, image.bytes.data(),
                           image.width * image.channels);
    return out;
}

std::vector<uint8_t> ImageCodec::EncodeJpeg(const DecodedImage& image, int quality)
{
    std::vector<uint8_t> out;
    if (!IsEncodable(image)) return out;
    stbi_write_jpg_to_func(AppendBytes, &out, image.width, image.height, image.channels, image.bytes.data(),
                           std::clamp(quality, 1, 100));
    return out;
}

// False means the file could not be opened and leaves bytes untouched; an empty file gives true
// and an empty vector.
bool ImageCodec::ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool ImageCodec::WriteFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
