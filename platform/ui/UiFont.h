#pragma once

#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

// A TrueType font baked once into an alpha texture: Latin-1, the euro sign, dashes, curly quotes,
// the ellipsis and the narrow no-break space, so the five languages and the money format draw.
// Other characters draw as '?'.
class UiFont {
public:
    static constexpr float BakedPixelHeight = 32.0f;

    struct Glyph {
        Rect box;    // pixels at the baked height, from the pen on the baseline, y down
        Rect uv;     // normalised from the texture's lower left
        float advance = 0;
    };

    // None when the file is missing or not a font.
    static std::unique_ptr<UiFont> Load(const std::string& path);
    static std::string DefaultFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    const Glyph& GlyphFor(char32_t codepoint) const;
    // Pixels from the top of a line to its baseline at the font size.
    float Ascent(float fontSize) const { return ascent_ * fontSize / BakedPixelHeight; }
    float Width(std::u32string_view text, float fontSize) const;

private:
    std::shared_ptr<Texture> atlas_;
    std::map<char32_t, Glyph> glyphs_;
    float ascent_ = 0;
};

std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace ui
