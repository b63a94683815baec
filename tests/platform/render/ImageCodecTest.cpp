// What the decoder is handed: only PNG and JPEG files whose header and chunks are plausible, so
// that a file's claims cannot make it reserve more memory than a picture the game can draw.
#include "platform/render/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> GreyPng(int width, int height)
{
    return ImageCodec::EncodePng(DecodedImage{width, height, 1, std::vector<uint8_t>(static_cast<size_t>(width) * height, 128)});
}

// Where the first chunk of the given type starts (its length field) in a PNG file.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type)
{
    for (size_t at = 8; at + 8 <= png.size();) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + ((size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3]);
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

TEST(ImageCodecTest, APictureWiderOrTallerThanAnyTextureIsRefused)
{
    constexpr int side = ImageCodec::MaxSide;
    EXPECT_EQ(ImageCodec::Decode(GreyPng(side, 1)).width, side);
    EXPECT_EQ(ImageCodec::Decode(GreyPng(1, side)).height, side);
    EXPECT_TRUE(ImageCodec::Decode(GreyPng(side + 1, 1)).bytes.empty());
    EXPECT_TRUE(ImageCodec::Decode(GreyPng(1, side + 1)).bytes.empty());
}

TEST(ImageCodecTest, AChunkClaimingMoreThanTheFileHoldsIsRefused)
{
    std::vector<uint8_t> png = GreyPng(4, 4);
    ASSERT_EQ(ImageCodec::Decode(png).width, 4);
    const size_t data = ChunkAt(png, "IDAT");
    png[data] = 0x7F; // about two gigabytes
    EXPECT_TRUE(ImageCodec::Decode(png).bytes.empty());
}

TEST(ImageCodecTest, BytesAfterTheLastChunkAreIgnored)
{
    std::vector<uint8_t> png = GreyPng(4, 4);
    const uint8_t trailing[] = {0xFF, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 1, 2, 3};
    png.insert(png.end(), std::begin(trailing), std::end(trailing));
    EXPECT_EQ(ImageCodec::Decode(png).width, 4);
}

TEST(ImageCodecTest, FormatsOtherThanPngAndJpegAreRefused)
{
    // A 1x1 24-bit BMP, which the decoder would read.
    const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                                      24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      255, 0, 0, 0};
    EXPECT_TRUE(ImageCodec::Decode(bmp).bytes.empty());
    const std::vector<uint8_t> jpeg = ImageCodec::EncodeJpeg(DecodedImage{2, 2, 3, std::vector<uint8_t>(12, 200)}, 90);
    EXPECT_EQ(ImageCodec::Decode(jpeg).width, 2);
}

} // namespace
