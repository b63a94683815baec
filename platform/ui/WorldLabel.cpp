/*
 * Paints one line of marked-up text into a texture on the CPU and sets it as the main texture of a
 * renderer's material. OnLateFrame repaints when the text, its colour, the background or the
 * target differs from what was painted last. PaintText measures the ink, fits it to the picture
 * and paints each glyph from the font's atlas. TextAspect measures in the same way and relies on
 * the same two limits, so the two must change together.
 */
#include "platform/ui/WorldLabel.h"

#include "platform/engine/ComponentType.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Leaves at least a sixth of the height free above and below the ink; the width limit leaves at
// least a twentieth at each side.
constexpr float MostOfTheHeight = 2.0f / 3.0f;
constexpr float MostOfTheWidth = 0.9f;

struct Letter {
    char32_t codepoint;
    Color color;
};

// Newlines become spaces, because the picture holds a single line.
std::vector<Letter> LettersOf(std::string_view text, Color textColor)
{
    std::vector<Letter> letters;
    for (const TextSpan& span : Markup::Parse(text, textColor)) {
        for (char32_t c : DecodeUtf8(span.text)) letters.push_back({c == U'\n' ? U' ' : c, span.color});
    }
    return letters;
}

// Paints one glyph's coverage from the font's atlas, scaled, with its top-left pen offset in picture pixels.
void PaintGlyph(Texture& picture, const UiFont& font, const UiFont::Glyph& glyph, float penX, float baselineFromTop, float scale,
                Color color, bool clear)
{
    const Texture& atlas = *font.Atlas();
    const float left = penX + glyph.box.x * scale;
    const float top = baselineFromTop + glyph.box.y * scale;
    const float width = glyph.box.width * scale;
    const float height = glyph.box.height * scale;
    // Blank glyphs paint nothing, and the divisions below need a real size.
    if (width <= 0 || height <= 0) return;
    const int rows = picture.Height();
    for (int y = std::max(0, static_cast<int>(std::floor(top))); y < std::min(rows, static_cast<int>(std::ceil(top + height))); ++y) {
        for (int x = std::max(0, static_cast<int>(std::floor(left))); x < std::min(picture.Width(), static_cast<int>(std::ceil(left + width))); ++x) {
            // Pixel centres against the glyph's box, top down; the atlas counts from its lower left.
            const float across = (x + 0.5f - left) / width;
            const float down = (y + 0.5f - top) / height;
            // Rounding outwards takes in pixels whose centre lies outside the box. With left at
            // 2.6 the loop starts at pixel 2, whose centre 2.5 is skipped here.
            if (across < 0 || across > 1 || down < 0 || down > 1) continue;
            const float coverage = atlas.GetPixelBilinear(glyph.uv.x + across * glyph.uv.width, glyph.uv.y + (1 - down) * glyph.uv.height).a;
            if (coverage <= 0) continue;
            // The picture's rows count from the bottom: of 64 rows, y 0 is row 63.
            const int row = rows - 1 - y;
            const Color under = picture.GetPixel(x, row);
            const float ink = coverage * color.a;
            // On a clear picture the letters keep their coverage as alpha, over no colour of the background.
            const Color blended = under.a > 0 ? Color::Lerp(under, color, ink) : color;
            // Where glyphs overlap on a clear picture the larger alpha stays, so a faint edge does
            // not thin the letter before it. A filled picture stays opaque.
            picture.SetPixel(x, row, blended.WithAlpha(clear ? std::max(under.a, ink) : 1.0f));
        }
    }
}

} // namespace

// Gives the width-to-height ratio at which PaintText's two limits meet, so neither leaves extra
// room. An advance of 270 and ink 40 high give 270 * 2/3 / (40 * 0.9) = 5, and a 500 by 100
// picture then gets the scale 1.67 from both. Empty text gives 0.
float TextAspect(const UiFont& font, std::string_view text)
{
    float advance = 0, inkTop = 0, inkBottom = 0;
    for (const Letter& letter : LettersOf(text, Color::white)) {
        const UiFont::Glyph& glyph = font.GlyphFor(letter.codepoint);
        advance += glyph.advance;
        inkTop = std::min(inkTop, glyph.box.y);
        inkBottom = std::max(inkBottom, glyph.box.y + glyph.box.height);
    }
    // PaintText fills two thirds of the height or nine tenths of the width, whichever is less.
    return advance * MostOfTheHeight / (std::max(inkBottom - inkTop, 1.0f) * MostOfTheWidth);
}

void PaintText(Texture& picture, const UiFont& font, std::string_view text, Color textColor, Color background)
{
    // Any background alpha above zero counts as fully opaque.
    const bool clear = background.a <= 0;
    picture.Fill(clear ? Color::clear : background.WithAlpha(1.0f));
    const std::vector<Letter> letters = LettersOf(text, textColor);
    if (letters.empty()) return;
    // The ink's extent at the baked size, so the text is centred as it is drawn, not as its line box.
    float advance = 0, inkTop = 0, inkBottom = 0;
    for (const Letter& letter : letters) {
        const UiFont::Glyph& glyph = font.GlyphFor(letter.codepoint);
        advance += glyph.advance;
        // Both extents start at 0, the baseline, so the measured ink always reaches it, even when
        // every glyph lies above.
        inkTop = std::min(inkTop, glyph.box.y);
        inkBottom = std::max(inkBottom, glyph.box.y + glyph.box.height);
    }
    // At least 1, so text made only of spaces does not divide by zero.
    const float inkHeight = std::max(inkBottom - inkTop, 1.0f);
    const float scale = std::min(picture.Height() * MostOfTheHeight / inkHeight, picture.Width() * MostOfTheWidth / std::max(advance, 1.0f));
    float pen = (picture.Width() - advance * scale) / 2;
    // The ink's top is zero or negative, so subtracting it moves the baseline down from the
    // centred top edge. In a picture 100 high, ink from -30 to 10 at scale 1.67 starts at 16.7 and
    // has its baseline at 66.7.
    const float baseline = (picture.Height() - inkHeight * scale) / 2 - inkTop * scale;
    for (const Letter& letter : letters) {
        const UiFont::Glyph& glyph = font.GlyphFor(letter.codepoint);
        PaintGlyph(picture, font, glyph, pen, baseline, scale, letter.color, clear);
        pen += glyph.advance * scale;
    }
}

void WorldLabel::OnLateFrame()
{
    MeshRenderer* renderer = target.Get();
    if (!renderer) return;
    RefreshText();
    // The target is compared too, so a new renderer gets the picture even when the text is
    // unchanged.
    if (picture_ && renderer == paintedTarget_.Get() && text == paintedText_ && color == paintedColor_ && background == paintedBackground_)
        return;
    const UiFont* font = UiSystem::Current().Renderer().Font();
    if (!font) return;
    // The texture is reused while its size fits; PaintText fills all of it first, so nothing of
    // the old text remains.
    if (!picture_ || picture_->Width() != pictureWidth || picture_->Height() != pictureHeight) {
        picture_ = Texture::Create(std::max(pictureWidth, 1), std::max(pictureHeight, 1));
        picture_->name = "text of " + Owner().name;
        picture_->wrap = TextureWrap::Clamp;
    }
    PaintText(*picture_, *font, text, color, background);
    picture_->Apply();
    renderer->GetMaterial()->mainTexture = picture_;
    // Noted only after painting, so a frame that left early for want of a font does not count as
    // painted.
    paintedTarget_ = renderer;
    paintedText_ = text;
    paintedColor_ = color;
    paintedBackground_ = background;
}

} // namespace ui

REGISTER_COMPONENT_DERIVED(ui::WorldLabel, ui::Label, FIELD(target), FIELD(background), FIELD(pictureWidth), FIELD(pictureHeight))
