/*
 * Holds a picture as 32-bit pixels in memory, bottom row first, whatever its format. Writes
 * through the pixel setters and Fill pass through Stored, which trims a colour to what the format
 * can hold; reads wrap or clamp their coordinates, while writes outside the picture are dropped.
 * Image files run top row first, so loading and encoding both flip the rows. The field codec at
 * the end fills a texture field from JSON, trying the asset store before a PNG file.
 */
#include "platform/render/Texture.h"

#include "platform/render/ImageCodec.h"
#include "platform/resources/ContentRoots.h"

#include <algorithm>
#include <cmath>

namespace {

// The % operator keeps the sign of the value, so -1 % 4 is -1; adding the size gives 3, the last
// pixel, as repeating needs.
int Modulo(int value, int size)
{
    const int rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// Image files keep rows top first; textures keep them bottom first.
DecodedImage ToFileImage(const Texture& texture, int channels)
{
    DecodedImage image{texture.Width(), texture.Height(), channels, {}};
    image.bytes.reserve(static_cast<size_t>(texture.Width()) * texture.Height() * channels);
    for (int y = texture.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < texture.Width(); ++x) {
            const Color32 pixel = texture.GetPixel32(x, y);
            const uint8_t rgba[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
            // Copies the first channels bytes of each pixel, so 3 leaves out alpha and 4 keeps it.
            image.bytes.insert(image.bytes.end(), rgba, rgba + channels);
        }
    }
    return image;
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and the wrapping has no zero to divide
// by. Stored reads format_, which therefore has to be initialised before pixels_. A new RGB24
// texture starts opaque black, an Alpha8 one transparent white.
Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipmaps_(mipmaps),
      pixels_(static_cast<size_t>(width_) * height_, Stored(Color32{0, 0, 0, 0}))
{
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, bool mipmaps)
{
    return std::make_shared<Texture>(width, height, format, mipmaps);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // Both an unreadable file and one that does not decode come back as null; only a loaded
    // texture gets the path as its name.
    if (!ImageCodec::ReadFile(path, bytes)) return nullptr;
    auto texture = LoadImage(bytes);
    if (texture) texture->name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::LoadImage(std::span<const uint8_t> fileBytes, int maxSide)
{
    const DecodedImage image = ImageCodec::Decode(fileBytes, maxSide);
    if (image.width <= 0) return nullptr;
    auto texture = Create(image.width, image.height);
    for (int row = 0; row < image.height; ++row) {
        const uint8_t* source = image.bytes.data() + static_cast<size_t>(row) * image.width * 4;
        // File row 0 is the top, so in a picture 4 high it goes to y = 3 and row 3 goes to y = 0.
        const int y = image.height - 1 - row;
        for (int x = 0; x < image.width; ++x, source += 4)
            texture->pixels_[static_cast<size_t>(y) * image.width + x] = {source[0], source[1], source[2], source[3]};
    }
    return texture;
}

// Discards the old picture even when the size stays the same; the format is kept.
void Texture::Reinitialize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(width_) * height_, Stored(Color32{0, 0, 0, 0}));
    Apply();
}

// What the format can hold: RGB24 has no alpha, Alpha8 keeps only alpha (white otherwise).
Color32 Texture::Stored(Color32 color) const
{
    switch (format_) {
    case TextureFormat::RGB24: return {color.r, color.g, color.b, 255};
    case TextureFormat::Alpha8: return {255, 255, 255, color.a};
    case TextureFormat::RGBA32: break;
    }
    return color;
}

// For a width of 4, x = 5 reads pixel 1 when repeating and pixel 3 when clamped.
int Texture::WrapX(int x) const { return wrap == TextureWrap::Repeat ? Modulo(x, width_) : std::clamp(x, 0, width_ - 1); }
int Texture::WrapY(int y) const { return wrap == TextureWrap::Repeat ? Modulo(y, height_) : std::clamp(y, 0, height_ - 1); }

Color32 Texture::GetPixel32(int x, int y) const { return pixels_[static_cast<size_t>(WrapY(y)) * width_ + WrapX(x)]; }

void Texture::SetPixel32(int x, int y, Color32 color)
{
    // Unlike reading, writing does not wrap: a pixel outside is ignored, which CopyBlock relies on
    // to clip at the destination.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Stored(color);
}

bool Texture::SetPixels32(std::span<const Color32> pixels)
{
    // The span must hold exactly width times height pixels, bottom row first; otherwise nothing is
    // changed.
    if (pixels.size() != pixels_.size()) return false;
    std::transform(pixels.begin(), pixels.end(), pixels_.begin(), [this](Color32 c) { return Stored(c); });
    return true;
}

void Texture::Fill(Color color) { std::fill(pixels_.begin(), pixels_.end(), Stored(color.ToColor32())); }

void Texture::CopyBlock(const Texture& source, int sourceX, int sourceY, int width, int height, int destinationX,
                        int destinationY)
{
    for (int row = 0; row < height; ++row) {
        const int fromY = sourceY + row;
        // Source pixels outside the picture are skipped rather than wrapped, leaving the matching
        // destination pixels as they were.
        if (fromY < 0 || fromY >= source.height_) continue;
        for (int column = 0; column < width; ++column) {
            const int fromX = sourceX + column;
            if (fromX < 0 || fromX >= source.width_) continue;
            // Going through SetPixel32 also converts the pixel to this texture's format.
            SetPixel32(destinationX + column, destinationY + row, source.pixels_[static_cast<size_t>(fromY) * source.width_ + fromX]);
        }
    }
}

Color Texture::GetPixelBilinear(float u, float v) const
{
    // Pixel centres sit at (i + 0.5) / size.
    const float x = u * width_ - 0.5f;
    // At height 4, v = 0.5 gives y = 1.5, an even mix of rows 1 and 2.
    const float y = v * height_ - 0.5f;
    // Rounds down rather than toward zero: at u = 0, x is -0.5, and floor gives -1 with a weight
    // of 0.5, where a plain cast would give 0 and a weight of -0.5.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float tx = x - x0;
    const float ty = y - y0;
    const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<uint8_t> Texture::EncodeToPng() const
{
    // Alpha8 is written with four channels too, as white with its alpha.
    return ImageCodec::EncodePng(ToFileImage(*this, format_ == TextureFormat::RGB24 ? 3 : 4));
}

// JPEG has no alpha channel.
std::vector<uint8_t> Texture::EncodeToJpeg(int quality) const { return ImageCodec::EncodeJpeg(ToFileImage(*this, 3), quality); }

bool FieldCodec<std::shared_ptr<Texture>>::Read(std::shared_ptr<Texture>& value, const Json& json, ReadContext& context,
                                               std::string& error)
{
    // An explicit null clears the field and counts as success.
    if (json.is_null()) {
        value.reset();
        return true;
    }
    auto asset = json.is_object() ? json.find("asset") : json.end();
    // A value of the wrong shape is refused before the field is touched, so it keeps its old
    // texture.
    if (!json.is_object() || asset == json.end() || !asset->is_string())
        return error = "expected {\"asset\": path} or null for a texture", false;
    const std::string& path = asset->get_ref<const std::string&>();
    // The cast also yields null when the asset is of another type, and the search then goes on to
    // the PNG file.
    if (auto* loaded = dynamic_cast<Texture*>(context.LoadAsset(path))) {
        // The resource store owns what it loads; the field holds a copy of its own.
        value = std::make_shared<Texture>(*loaded);
        return true;
    }
    // A picture beside the resource path ("Trucks/mirror" is resources/Trucks/mirror.png).
    const auto file = ContentRoots::IsSafeRelativePath(path) ? ContentRoots::Find("resources/" + path + ".png") : std::nullopt;
    // A path that is refused or not found ends as null here, so on this failure the field has
    // already lost its old texture.
    value = file ? Texture::LoadFile(file->string()) : nullptr;
    if (!value) return error = "names a missing texture '" + path + "'", false;
    // LoadFile named the texture after the file on disk; the asset path from the JSON replaces
    // that.
    value->name = path;
    return true;
}
