/*
 * Bakes a font at one pixel height into a texture atlas and turns UTF-8 text into textured quads.
 * Load fills the glyph table, the line metrics and the atlas; the layout and measuring methods
 * only read them. Both LayOut and MeasureWidth decode the text, split it with WrapLines and sum
 * glyph advances, with baked sizes multiplied by fontSize / BakedPixelHeight.
 */
#include "platform/gui/GuiFont.h"

#include "platform/engine/Log.h"
#include "platform/render/ImageCodec.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int AtlasSize = 512;

// Decodes without validating. The bytes C3 A9 give length 2, the lead keeps its low five bits (3),
// and 3 << 6 joined with 0x29 makes 0xE9. A byte that can't lead a sequence counts as one
// character, so the loop still advances.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(codepoint);
        i += static_cast<size_t>(length);
    }
    return out;
}

float HorizontalShare(TextAnchor anchor)
{
    switch (anchor) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
    }
}

float VerticalShare(TextAnchor anchor)
{
    switch (anchor) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
    }
}

}  // namespace

std::string GuiFont::DefaultFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::unique_ptr<GuiFont> GuiFont::Load(const std::string& path)
{
    std::vector<uint8_t> file;
    stbtt_fontinfo info;
    // The font info keeps pointing into the file's bytes, so the buffer must live until the
    // metrics below are read.
    if (!ImageCodec::ReadFile(path, file) || file.empty() || !stbtt_InitFont(&info, file.data(), 0)) {
        Log::Warning("gui: no font at '", path, "'; labels are not drawn");
        return nullptr;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(AtlasSize) * AtlasSize);
    std::array<stbtt_bakedchar, GlyphCount> baked{};
    if (stbtt_BakeFontBitmap(file.data(), 0, BakedPixelHeight, bitmap.data(), AtlasSize, AtlasSize, FirstGlyph, GlyphCount,
                             baked.data()) == 0) {
        Log::Warning("gui: font '", path, "' does not fit its atlas");
    }
    auto font = std::make_unique<GuiFont>();
    for (size_t i = 0; i < baked.size(); ++i) {
        const stbtt_bakedchar& b = baked[i];
        font->glyphs_[i] = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                            static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance};
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, BakedPixelHeight);
    font->ascent_ = ascent * scale;
    // The descent is negative below the baseline, so subtracting it adds height: 1900, -500 and a
    // gap of 0 make 2400 font units, or 32 pixels at this scale.
    font->lineHeight_ = (ascent - descent + lineGap) * scale;

    // The atlas is baked top row first; textures keep the bottom row first.
    font->atlas_ = Texture::Create(AtlasSize, AtlasSize, TextureFormat::Alpha8);
    font->atlas_->name = "GUI font";
    font->atlas_->wrap = TextureWrap::Clamp;
    for (int row = 0; row < AtlasSize; ++row)
        for (int x = 0; x < AtlasSize; ++x)
            font->atlas_->SetPixel32(x, AtlasSize - 1 - row, {255, 255, 255, bitmap[static_cast<size_t>(row) * AtlasSize + x]});
    font->atlas_->Apply();
    return font;
}

const GuiFont::Glyph& GuiFont::GlyphFor(char32_t codepoint) const
{
    // The replacement happens before the subtraction, which keeps the index inside the table: 'A'
    // (65) gives 33, while a tab or U+20AC gives the entry of '?'.
    if (codepoint < FirstGlyph || codepoint >= static_cast<char32_t>(FirstGlyph + GlyphCount)) codepoint = U'?';
    return glyphs_[codepoint - FirstGlyph];
}

float GuiFont::Width(std::u32string_view text, float scale) const
{
    float width = 0;
    for (char32_t c : text) width += GlyphFor(c).advance * scale;
    return width;
}

float GuiFont::MeasureWidth(std::string_view utf8, float fontSize) const
{
    const std::u32string text = DecodeUtf8(utf8);
    const float scale = fontSize / BakedPixelHeight;
    float widest = 0;
    // With wrapping off only line breaks split the text, and empty text still yields one line of
    // width 0.
    for (const std::u32string& line : WrapLines(text, 0, scale, false)) widest = std::max(widest, Width(line, scale));
    return widest;
}

std::vector<std::u32string> GuiFont::WrapLines(std::u32string_view text, float maxWidth, float scale, bool wrap) const
{
    // Starts with one empty line so that lines.back() is valid from the first character on.
    std::vector<std::u32string> lines(1);
    size_t lastSpace = std::u32string::npos;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.emplace_back();
            lastSpace = std::u32string::npos;
            continue;
        }
        std::u32string& line = lines.back();
        // Taken before the push, so it is the index of the space itself within the current line.
        if (c == U' ') lastSpace = line.size();
        line.push_back(c);
        // Break at the last space once the line runs past the width; a single long word stays whole.
        if (wrap && maxWidth > 0 && c != U' ' && lastSpace != std::u32string::npos && Width(line, scale) > maxWidth) {
            // With room for eight equal characters, "go home now" overflows at the n: the line is
            // cut to "go home", the space is dropped and "n" starts the next line. Adding that
            // line may move the vector's storage, so the reference is not used after it.
            std::u32string rest = line.substr(lastSpace + 1);
            line.resize(lastSpace);
            lines.push_back(std::move(rest));
            // What moved down was cut after the last space, so it holds none to break at.
            lastSpace = std::u32string::npos;
        }
    }
    return lines;
}

void GuiFont::LayOut(std::string_view utf8, const Rect& area, const Layout& layout, std::vector<ScreenQuad>& out) const
{
    const float scale = layout.fontSize / BakedPixelHeight;
    const std::vector<std::u32string> lines = WrapLines(DecodeUtf8(utf8), area.width, scale, layout.wordWrap);
    const float lineHeight = lineHeight_ * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Two lines of 16 in a height of 100 leave 68 spare, so middle alignment starts the block 34
    // down. Text larger than the area makes the spare space negative and spills over its edges;
    // nothing is clipped.
    float baseline = area.y + (area.height - blockHeight) * VerticalShare(layout.alignment) + ascent_ * scale;
    for (const std::u32string& line : lines) {
        float penX = area.x + (area.width - Width(line, scale)) * HorizontalShare(layout.alignment);
        for (char32_t c : line) {
            const Glyph& g = GlyphFor(c);
            if (g.x1 > g.x0 && c != U' ') {
                // Only the quad's corner is snapped to whole pixels; the pen keeps its fraction,
                // so rounding does not add up along the line.
                const float left = std::round(penX + g.offsetX * scale);
                const float top = std::round(baseline + g.offsetY * scale);
                const float right = left + (g.x1 - g.x0) * scale;
                const float bottom = top + (g.y1 - g.y0) * scale;
                ScreenQuad quad;
                quad.corners = {Vector2{left, top}, Vector2{right, top}, Vector2{right, bottom}, Vector2{left, bottom}};
                const float u0 = g.x0 / AtlasSize, u1 = g.x1 / AtlasSize;
                // Load stored the rows upside down, so v is flipped to match: atlas row 128
                // becomes 0.75.
                const float v0 = 1.0f - g.y0 / AtlasSize, v1 = 1.0f - g.y1 / AtlasSize;
                quad.uvs = {Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}, Vector2{u0, v1}};
                quad.color = layout.color;
                quad.texture = atlas_;
                out.push_back(std::move(quad));
            }
            penX += g.advance * scale;
        }
        baseline += lineHeight;
    }
}
