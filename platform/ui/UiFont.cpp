/*
 * Bakes a TrueType file into one square alpha texture and measures text from the result. Load
 * packs the characters of Ranges with stb_truetype, copies the bitmap into a texture and stores a
 * Glyph for each character; GlyphFor and Width then need only that map, not the file. Sizes are
 * stored at BakedPixelHeight and scaled to the font size on request. DecodeUtf8 turns text into
 * the code points they take.
 */
#include "platform/ui/UiFont.h"

#include "platform/engine/Log.h"

#include <stb_truetype.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace ui {

namespace {

constexpr int AtlasSize = 512;

struct GlyphRange {
    char32_t first;
    int count;
};
// First code point and count: {32, 95} covers U+0020 to U+007E. That range has to stay, as
// GlyphFor falls back to its '?'.
constexpr std::array<GlyphRange, 7> Ranges{{
    {32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 7}, {0x2026, 1}, {0x202F, 1}, {0x20AC, 1},
}};

}  // namespace

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 110 means 2, 1110 means 3, 11110 means
        // 4. Any other byte from 0x80 up, such as a stray continuation byte, becomes one character
        // with the byte's own value.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // The mask drops the length bits. For the euro sign, E2 82 AC, E2 & 0x0F leaves 2, and two
        // steps of six bits make 0x20AC.
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        // A text that ends in the middle of a character stops the loop instead of being read past
        // its end.
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
            codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(codepoint);
        i += static_cast<size_t>(length);
    }
    return out;
}

std::unique_ptr<UiFont> UiFont::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // stb_truetype keeps a pointer to these bytes in info, so they must outlive the last use of
    // info below.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (bytes.empty() || !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        Log::Error("UI font ", path, " cannot be read");
        return nullptr;
    }
    std::vector<unsigned char> bitmap(AtlasSize * AtlasSize);
    std::vector<std::vector<stbtt_packedchar>> packed(Ranges.size());
    std::vector<stbtt_pack_range> ranges(Ranges.size());
    for (size_t r = 0; r < Ranges.size(); ++r) {
        packed[r].resize(static_cast<size_t>(Ranges[r].count));
        // Zeroing leaves the optional list of code points null, which makes stb_truetype count up
        // from the first code point instead.
        ranges[r] = {};
        ranges[r].font_size = BakedPixelHeight;
        ranges[r].first_unicode_codepoint_in_range = static_cast<int>(Ranges[r].first);
        ranges[r].num_chars = Ranges[r].count;
        ranges[r].chardata_for_range = packed[r].data();
    }
    stbtt_pack_context context;
    // The 0 means rows without gaps; the 1 is a pixel of padding, which keeps neighbouring glyphs
    // apart when the texture is filtered.
    if (!stbtt_PackBegin(&context, bitmap.data(), AtlasSize, AtlasSize, 0, 1, nullptr)) return nullptr;
    const int fitted = stbtt_PackFontRanges(&context, bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&context);
    if (!fitted) {
        Log::Error("UI font ", path, " does not fit its atlas");
        return nullptr;
    }

    auto font = std::make_unique<UiFont>();
    font->atlas_ = Texture::Create(AtlasSize, AtlasSize, TextureFormat::Alpha8);
    font->atlas_->name = "UI font";
    font->atlas_->wrap = TextureWrap::Clamp;
    std::vector<Color32> pixels(bitmap.size());
    // The bitmap runs top-down, textures bottom-up.
    for (int y = 0; y < AtlasSize; ++y) {
        // White everywhere with the glyph's coverage as alpha; bitmap row 0 lands in texture row
        // 511.
        for (int x = 0; x < AtlasSize; ++x)
            pixels[static_cast<size_t>((AtlasSize - 1 - y) * AtlasSize + x)] = {255, 255, 255, bitmap[static_cast<size_t>(y * AtlasSize + x)]};
    }
    font->atlas_->SetPixels32(pixels);
    font->atlas_->Apply();

    const float size = AtlasSize;
    for (size_t r = 0; r < Ranges.size(); ++r) {
        for (int i = 0; i < Ranges[r].count; ++i) {
            const stbtt_packedchar& c = packed[r][static_cast<size_t>(i)];
            Glyph glyph;
            glyph.box = Rect::MinMaxRect(c.xoff, c.yoff, c.xoff2, c.yoff2);
            // Turned over like the pixels, so the glyph's lower edge y1 gives the smaller v: y0
            // 128 and y1 160 become 0.75 and 0.6875.
            glyph.uv = Rect::MinMaxRect(c.x0 / size, 1.0f - c.y1 / size, c.x1 / size, 1.0f - c.y0 / size);
            glyph.advance = c.xadvance;
            font->glyphs_[Ranges[r].first + static_cast<char32_t>(i)] = glyph;
        }
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The ascent comes in the font's own units; this scale turns it into pixels at the baked
    // height.
    font->ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, BakedPixelHeight);
    return font;
}

const UiFont::Glyph& UiFont::GlyphFor(char32_t codepoint) const
{
    if (auto found = glyphs_.find(codepoint); found != glyphs_.end()) return found->second;
    return glyphs_.at(U'?');
}

float UiFont::Width(std::u32string_view text, float fontSize) const
{
    float width = 0;
    for (char32_t c : text) width += GlyphFor(c).advance;
    // Advances are summed at the baked height without kerning: a sum of 64 at font size 16 gives
    // 32 pixels.
    return width * fontSize / BakedPixelHeight;
}

}  // namespace ui
