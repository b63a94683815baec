/*
 * Checks the CPU side of a texture: reading, blending and writing pixels, what each format keeps,
 * and the way through PNG and JPEG and back. Most tests start from the same 2x2 picture with four
 * different colours, so a swapped row or column shows up as a wrong colour. Row 0 is the lowest
 * row in memory, while image files start at the top, and the file tests hold the loader to that
 * flip.
 */
#include "platform/engine/Engine.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// The default tolerance is one step of an 8-bit channel: 0.5 is stored as 128, which reads back as
// 0.502.
void ExpectColorNear(Color actual, Color expected, float tolerance = 1.0f / 255.0f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Lower row red, green; upper row blue, white.
std::shared_ptr<Texture> FourColours()
{
    auto texture = Texture::Create(2, 2);
    texture->SetPixel(0, 0, Color::red);
    texture->SetPixel(1, 0, Color::green);
    texture->SetPixel(0, 1, Color::blue);
    texture->SetPixel(1, 1, Color::white);
    return texture;
}

// In a texture two pixels wide the pixel centres lie at 0.25 and 0.75, and u and v are chosen
// around these.
struct BilinearCase {
    const char* what;
    TextureWrap wrap;
    float u, v;
    Color expected;
};

class TextureBilinearTest : public ::testing::TestWithParam<BilinearCase> {};

TEST_P(TextureBilinearTest, BlendsTheFourNearestPixelCentres)
{
    auto texture = FourColours();
    texture->wrap = GetParam().wrap;
    ExpectColorNear(texture->GetPixelBilinear(GetParam().u, GetParam().v), GetParam().expected);
}

// At u = 0 the sample lies half a pixel left of the first centre. Clamp takes the left column
// twice and stays red; Repeat takes the right column as the left neighbour, so red and green mix
// half and half. With Repeat, 1.25 comes back to 0.25, the centre of the red pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureBilinearTest,
    ::testing::Values(BilinearCase{"centre of the lower left pixel", TextureWrap::Clamp, 0.25f, 0.25f, Color::red},
                      BilinearCase{"centre of the upper right pixel", TextureWrap::Clamp, 0.75f, 0.75f, Color::white},
                      BilinearCase{"between the lower two", TextureWrap::Clamp, 0.5f, 0.25f, Color(0.5f, 0.5f, 0, 1)},
                      BilinearCase{"middle of all four", TextureWrap::Clamp, 0.5f, 0.5f, Color(0.5f, 0.5f, 0.5f, 1)},
                      BilinearCase{"left edge clamps to the left column", TextureWrap::Clamp, 0.0f, 0.25f, Color::red},
                      BilinearCase{"left edge repeats into the right column", TextureWrap::Repeat, 0.0f, 0.25f,
                                   Color(0.5f, 0.5f, 0, 1)},
                      BilinearCase{"beyond 1 repeats", TextureWrap::Repeat, 1.25f, 1.25f, Color::red}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and no two cases
        // may share one, so two descriptions must differ in more than punctuation.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TextureTest, PixelsOutsideTheTextureAreIgnoredWhenWritten)
{
    auto texture = FourColours();
    // Valid x runs from 0 to 1 here, so these two writes fall just past either side of the lower
    // row.
    texture->SetPixel(2, 0, Color::black);
    texture->SetPixel(-1, 0, Color::black);
    EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(1, 0), (Color32{0, 255, 0, 255}));
}

TEST(TextureTest, FormatKeepsOnlyTheChannelsItHas)
{
    Texture rgb(1, 1, TextureFormat::RGB24);
    rgb.SetPixel(0, 0, Color(1, 0.5f, 0, 0.25f));
    // 0.5 * 255 = 127.5 is stored as 128. The alpha of 0.25 has no place in this format and reads
    // back as opaque.
    EXPECT_EQ(rgb.GetPixel32(0, 0), (Color32{255, 128, 0, 255}));
    Texture alpha(1, 1, TextureFormat::Alpha8);
    alpha.SetPixel(0, 0, Color(0, 0, 0, 0.5f));
    // A format with alpha alone reads back white, not the black that was written.
    EXPECT_EQ(alpha.GetPixel32(0, 0), (Color32{255, 255, 255, 128}));
}

TEST(TextureTest, SetPixelsNeedsTheExactCount)
{
    auto texture = FourColours();
    // One pixel short of 2 * 2 = 4: the call must report failure and leave the old pixels as they
    // were, not fill the first three.
    const std::vector<Color32> tooFew(3, Color32{1, 2, 3, 4});
    EXPECT_FALSE(texture->SetPixels32(tooFew));
    EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    const std::vector<Color32> exact(4, Color32{1, 2, 3, 4});
    EXPECT_TRUE(texture->SetPixels32(exact));
    EXPECT_EQ(texture->GetPixel32(1, 1), (Color32{1, 2, 3, 4}));
}

TEST(TextureTest, ApplyAdvancesTheVersionSoTheGpuCopyIsRefreshed)
{
    auto texture = FourColours();
    const uint64_t before = texture->Version();
    texture->Apply();
    EXPECT_GT(texture->Version(), before);
}

TEST(TextureFileTest, PngRoundTripKeepsPixelsAndTheLowerLeftOrigin)
{
    auto texture = FourColours();
    // A half-clear pixel makes the alpha channel part of the comparison; the other three are
    // opaque.
    texture->SetPixel(0, 0, Color(1, 0, 0, 0.5f));
    const auto png = texture->EncodeToPng();
    ASSERT_FALSE(png.empty());
    auto loaded = Texture::LoadImage(png);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->Width(), 2);
    ASSERT_EQ(loaded->Height(), 2);
    EXPECT_EQ(loaded->Pixels32(), texture->Pixels32());
}

TEST(TextureFileTest, TheFileTopRowBecomesTheTextureTopRow)
{
    // A 1x2 image in file order: a red row on top of a blue row.
    DecodedImage image{1, 2, 4, {255, 0, 0, 255, 0, 0, 255, 255}};
    // The picture enters the codec in file order, so only the flip done on loading is at work
    // here: the file's first row must end up at y = 1.
    auto loaded = Texture::LoadImage(ImageCodec::EncodePng(image));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(loaded->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
}

TEST(TextureFileTest, JpegDecodesToCloseColours)
{
    auto texture = Texture::Create(16, 16);
    // One flat colour leaves no edges for JPEG to smear, so the 0.03 allowed below, about 8 steps
    // of 255, only has to cover the loss in the colour itself.
    texture->Fill(Color(0.2f, 0.6f, 0.9f, 1));
    auto loaded = Texture::LoadImage(texture->EncodeToJpeg(90));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 16);
    ExpectColorNear(loaded->GetPixel(8, 8), Color(0.2f, 0.6f, 0.9f, 1), 0.03f);
}

TEST(TextureFileTest, LoadsAPngFileAndRefusesWhatIsNotAnImage)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("render_texture_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "four.png").string();
    ASSERT_TRUE(ImageCodec::WriteFile(png, FourColours()->EncodeToPng()));
    auto loaded = Texture::LoadFile(png);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPixel32(1, 1), (Color32{255, 255, 255, 255}));

    const std::string text = (folder / "not_an_image.png").string();
    const std::string words = "hello";
    // The name ends in .png but the bytes are plain text, so the refusal has to come from the
    // content. This and the missing file both give a null texture.
    ASSERT_TRUE(ImageCodec::WriteFile(text, std::span(reinterpret_cast<const uint8_t*>(words.data()), words.size())));
    EXPECT_FALSE(Texture::LoadFile(text));
    EXPECT_FALSE(Texture::LoadFile((folder / "missing.png").string()));
    std::filesystem::remove_all(folder);
}

}  // namespace
