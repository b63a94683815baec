/*
 * Checks the way float channels become bytes and hex digits and back, then the operators on
 * colours. The byte tests compare exactly, because a byte divided by 255 and rounded again has to
 * give the same byte. The arithmetic tests pin where values are clamped and where they are left
 * alone.
 */
#include "platform/math/Color.h"

#include "MathTestSupport.h"

namespace {

TEST(ColorBytes, HexIsUpperCaseRGBOfRoundedBytes)
{
    struct Case {
        Color color;
        const char* hex;
    };
    // A channel is clamped, scaled by 255 and rounded: 0.5 gives 127.5, which goes up to 128, or
    // 80 in hex.
    const Case cases[] = {
        {Color::red, "FF0000"},
        {Color::black, "000000"},
        {Color::white.WithAlpha(0), "FFFFFF"},  // alpha left out
        {{0.2f, 0.4f, 0.6f}, "336699"},
        {{0.5f, 0.5f, 0.5f}, "808080"},
        {{2, -1, 0.0392157f}, "FF000A"},  // out of range clamps; 10/255 rounds back to 0A
        {Color::FromBytes(0xAB, 0xCD, 0xEF), "ABCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.ToHexRGB(), c.hex);
    }
}

TEST(ColorBytes, EveryByteSurvivesTheRoundTrip)
{
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        // Green falls while red rises and alpha runs at half speed: v = 10 packs 10, 245, 10, 5.
        const Color32 packed{byte, static_cast<std::uint8_t>(255 - v), byte, static_cast<std::uint8_t>(v / 2)};
        ASSERT_EQ(Color(packed).ToColor32(), packed) << v;
    }
    EXPECT_FLOAT_EQ(Color::FromBytes(255, 128, 0).g, 128.0f / 255);
    EXPECT_EQ(Color::FromBytes(1, 2, 3).a, 1.0f);
}

TEST(ColorArithmetic, OperatorsLerpAndConstants)
{
    const Color a{0.2f, 0.4f, 0.6f, 1};
    const Color b{0.6f, 0.2f, 0.0f, 0};
    EXPECT_EQ(Color::Lerp(a, b, 2), b);
    EXPECT_EQ(Color::Lerp(a, b, -1), a);
    const Color half = Color::Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.4f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    const Color tinted = Color::white * Color{0.5f, 0.25f, 1, 0.5f};
    EXPECT_EQ(tinted, (Color{0.5f, 0.25f, 1, 0.5f}));
    // Scaling does not clamp: blue reaches 1.2, and alpha doubles with the rest.
    EXPECT_EQ(a * 2.0f, (Color{0.4f, 0.8f, 1.2f, 2}));
    EXPECT_EQ(Color(0.25f, 0.5f, 0.125f, 1) + Color(0.25f, 0.25f, 0.5f, 0), Color(0.5f, 0.75f, 0.625f, 1));
    EXPECT_EQ(Color(0.75f, 0.5f, 0.5f, 1) - Color(0.25f, 0.5f, 0.125f, 0.5f), Color(0.5f, 0, 0.375f, 0.5f));
    EXPECT_EQ(Color::clear.a, 0);
    EXPECT_EQ(Color().a, 1);
    EXPECT_EQ(Color::gray, Color::grey);
    EXPECT_EQ(a.WithAlpha(0.3f), (Color{0.2f, 0.4f, 0.6f, 0.3f}));
}

}  // namespace
