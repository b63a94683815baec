#include "platform/render/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool IsEncodable(const DecodedImage& image)
{
    return image.width > 0 && image.height > 0 && image.channels >= 1 && image.channels <= 4 &&
           image.bytes.size() >= static_cast<size_t>(image.width) * image.height * image.channels;
}

}  // namespace

DecodedImage ImageCodec::Decode(std::span<const uint8_t> fileBytes)
{
    DecodedImage image;
    if (fileBytes.empty()) return image;
    int channelsInFile = 0;
    std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()), &image.width, &image.height,
                              &channelsInFile, 4));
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
