#pragma once

#include "platform/engine/Field.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/render/ImageCodec.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class TextureFormat { RGBA32, RGB24, Alpha8 };
enum class TextureWrap { Repeat, Clamp };

// A picture in memory: loaded from a PNG, made at run time, captured from the screen, or drawn
// into by a camera (then the GPU holds the picture, and the pixels here stay as they were). Pixel (0, 0) is the lower-left corner, as screen reads and texture
// coordinates count; files are flipped on the way in and out.
// Textures are shared (std::shared_ptr) between materials, the GUI and the game.
class Texture final : public Object {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);

    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipmaps = false);
    // None when the file is missing or not an image.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);
    // None as well when the picture is wider or taller than maxSide.
    static std::shared_ptr<Texture> LoadImage(std::span<const uint8_t> fileBytes, int maxSide = ImageCodec::MaxSide);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    bool HasMipmaps() const { return mipmaps_; }
    // Drops the pixels and takes a new size (cleared to transparent black).
    void Reinitialize(int width, int height);

    TextureWrap wrap = TextureWrap::Repeat;
    // Point sampling keeps pixel art and text crisp; bilinear is the default.
    bool bilinearFilter = true;
    std::string name;

    // Pixels out of range read as the wrap mode says and are ignored when written.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    void SetPixel(int x, int y, Color color) { SetPixel32(x, y, color.ToColor32()); }
    void SetPixel32(int x, int y, Color32 color);
    // Row-major from the bottom row; sizes must match or nothing changes.
    const std::vector<Color32>& Pixels32() const { return pixels_; }
    bool SetPixels32(std::span<const Color32> pixels);
    void Fill(Color color);
    // Copies a block of pixels from another texture (as a screen read does).
    void CopyBlock(const Texture& source, int sourceX, int sourceY, int width, int height, int destinationX,
                   int destinationY);

    // Sample at normalised coordinates (0..1 across the texture), blending the four nearest pixel
    // centres; outside 0..1 the wrap mode applies.
    Color GetPixelBilinear(float u, float v) const;

    // Marks the pixels changed, so the GPU copy is refreshed before the next draw.
    void Apply() { ++version_; }
    uint64_t Version() const { return version_; }

    std::vector<uint8_t> EncodeToPng() const;
    std::vector<uint8_t> EncodeToJpeg(int quality = 75) const;

private:
    int WrapX(int x) const;
    int WrapY(int y) const;
    Color32 Stored(Color32 color) const;

    int width_;
    int height_;
    TextureFormat format_;
    bool mipmaps_;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};

// Content names a texture as {"asset": "Flags/flag_3"} (loaded through the resource store) or null.
// Each field that reads one gets its own copy of the pixels, so game code may paint on it.
template <> struct FieldCodec<std::shared_ptr<Texture>> {
    static bool Read(std::shared_ptr<Texture>& value, const Json& json, ReadContext& context, std::string& error);
    static void Visit(std::shared_ptr<Texture>&, const ObjectVisitor&) {}
};
