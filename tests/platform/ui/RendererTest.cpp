/*
 * Checks how draw commands become the quads that reach the screen. A rectangle gives one quad, cut
 * to its clip along with its texture coordinates; a text command is laid out with the font and
 * gives one quad per visible glyph. The text tests compare quad positions with each other or with
 * widths the font reports, so they do not depend on exact glyph shapes. They need the default font
 * and are skipped where it cannot be loaded.
 */
#include "platform/ui/UiFont.h"
#include "platform/ui/UiRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ui::DrawCommand;
using ui::DrawKind;

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(UiRendererTest, RectanglesBecomeQuadsCutToTheirClipWithTheTextureCoordinatesFollowing)
{
    DrawCommand command;
    command.rect = {100, 50, 200, 100};
    // The rectangle covers x 100 to 300 and y 50 to 150; this clip leaves x 150 to 300 and y 50 to
    // 125, which are the corners expected below.
    command.clip = {150, 0, 1000, 125};
    command.uv = {0.5f, 0, 0.5f, 1};  // the right half of a texture
    command.color = Color::red;
    std::vector<ScreenQuad> quads;
    ui::UiRenderer::ToScreenQuads({command}, nullptr, quads);
    ASSERT_EQ(quads.size(), 1u);
    const ScreenQuad& quad = quads.front();
    ExpectNear(quad.corners[0], {150, 50});
    ExpectNear(quad.corners[2], {300, 125});
    // A quarter of the width is cut on the left, so u starts at 0.5 + 0.25 * 0.5 = 0.625. v runs
    // from 1 at the top down to 0, and keeping three quarters of the height ends it at 0.25.
    ExpectNear(quad.uvs[0], {0.625f, 1});     // top left
    ExpectNear(quad.uvs[2], {1, 0.25f});      // bottom right
    EXPECT_EQ(quad.color, Color::red);

    command.clip = {0, 0, 100, 100};  // touches the left edge only
    // Emptied before each reuse so that the size speaks for the latest call only.
    quads.clear();
    ui::UiRenderer::ToScreenQuads({command}, nullptr, quads);
    EXPECT_TRUE(quads.empty());
}

class UiFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = ui::UiFont::Load(ui::UiFont::DefaultFile());
        // A skip in SetUp keeps the test body from running, which is why the tests use the font
        // without a null check.
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    std::unique_ptr<ui::UiFont> font;
};

TEST_F(UiFontTest, TextIsLaidOutByAlignmentWithAQuadPerInkedGlyphInItsRunsColour)
{
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.rect = {0, 0, 400, 100};
    text.clip = {0, 0, 1280, 720};
    text.fontSize = 32;
    text.spans = {{"AB", Color::red}, {" C€", Color::green}};
    text.alignment = ui::TextAlignment::TopLeft;
    std::vector<ScreenQuad> left;
    ui::UiRenderer::ToScreenQuads({text}, font.get(), left);
    ASSERT_EQ(left.size(), 4u);  // the space only moves the pen
    EXPECT_EQ(left[0].color, Color::red);
    EXPECT_EQ(left[3].color, Color::green);
    EXPECT_EQ(left[0].texture, font->Atlas());
    EXPECT_GE(left[0].corners[0].x, 0);
    EXPECT_LT(left[0].corners[0].x, 5);

    text.alignment = ui::TextAlignment::BottomRight;
    std::vector<ScreenQuad> right;
    ui::UiRenderer::ToScreenQuads({text}, font.get(), right);
    // Right alignment moves the line by the unused width, and bottom alignment by 100 - 32 = 68,
    // the height left under one line. Comparing the same glyph in both layouts cancels its own
    // offset within its cell.
    const float width = font->Width(U"AB C€", 32);
    EXPECT_NEAR(right[0].corners[0].x - left[0].corners[0].x, 400 - width, 1e-3f);
    EXPECT_NEAR(right[0].corners[0].y - left[0].corners[0].y, 100 - 32, 1e-3f);

    // A second line goes fontSize + lineSpacing further down; maxLines cuts it.
    text.alignment = ui::TextAlignment::TopLeft;
    text.lineSpacing = 4;
    text.spans = {{"A\nA", Color::white}};
    std::vector<ScreenQuad> two;
    ui::UiRenderer::ToScreenQuads({text}, font.get(), two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[1].corners[0].y - two[0].corners[0].y, 36, 1e-3f);
    text.maxLines = 1;
    two.clear();
    ui::UiRenderer::ToScreenQuads({text}, font.get(), two);
    EXPECT_EQ(two.size(), 1u);
}

TEST_F(UiFontTest, WrappingBreaksBetweenWordsWithinTheWidthAndThenCountsLines)
{
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.clip = {0, 0, 1280, 720};
    text.fontSize = 20;
    text.alignment = ui::TextAlignment::TopLeft;
    text.wrap = true;
    text.spans = {{"aaa bbb ", Color::white}, {"ccc", Color::red}};
    // The cast drops the fraction, so two pixels are added to be sure "aaa bbb" fits while "ccc"
    // does not.
    const int width = static_cast<int>(font->Width(U"aaa bbb", 20)) + 2;
    text.rect = {10, 10, width, 200};
    std::vector<ScreenQuad> quads;
    ui::UiRenderer::ToScreenQuads({text}, font.get(), quads);
    // Nine letters and no quads for the spaces, which makes index 6 the first letter of "ccc".
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_NEAR(quads[6].corners[0].y - quads[0].corners[0].y, 20, 1e-3f);  // "ccc" starts the next line...
    EXPECT_NEAR(quads[6].corners[0].x, quads[0].corners[0].x, 1e-3f);       // ...at the left edge
    EXPECT_EQ(quads[6].color, Color::red);
    for (const ScreenQuad& quad : quads) EXPECT_LE(quad.corners[1].x, 10.0f + width);

    // A word wider than the rectangle breaks inside; maxLines counts the wrapped lines.
    text.spans = {{"mmmmmmmmmm", Color::white}};
    // Room for three letters per line, so ten fall into lines of 3, 3, 3 and 1. Quad 3 opens the
    // second line, 20 down, and quad 9 the fourth, 60 down; two lines keep six quads.
    text.rect.width = static_cast<int>(font->Width(U"mmm", 20)) + 1;
    quads.clear();
    ui::UiRenderer::ToScreenQuads({text}, font.get(), quads);
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_NEAR(quads[3].corners[0].y - quads[0].corners[0].y, 20, 1e-3f);
    EXPECT_NEAR(quads[9].corners[0].y - quads[0].corners[0].y, 60, 1e-3f);
    text.maxLines = 2;
    quads.clear();
    ui::UiRenderer::ToScreenQuads({text}, font.get(), quads);
    EXPECT_EQ(quads.size(), 6u);
}

TEST_F(UiFontTest, GlyphsOutsideTheBakedSetDrawAsAQuestionMark)
{
    // Compares addresses: a character without a glyph of its own gets the very same glyph object
    // as the question mark.
    EXPECT_EQ(&font->GlyphFor(U'\u4E2D'), &font->GlyphFor(U'?'));
    EXPECT_NE(&font->GlyphFor(U'€'), &font->GlyphFor(U'?'));
    // The no-break space needs its own entry, or numbers grouped the French way would show
    // question marks.
    EXPECT_NE(&font->GlyphFor(U'\u00A0'), &font->GlyphFor(U'?'));
    EXPECT_GT(font->Width(U"ÄÖÜßéèàç", 20), 0);
}

}  // namespace
