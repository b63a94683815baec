#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A TrueType font baked once into an alpha texture, Latin-1 glyphs, laid out into quads in
// GUI pixels (origin top left, y down). Characters outside Latin-1 show as '?'.
class GuiFont {
public:
    static constexpr float BakedPixelHeight = 32.0f;
    static constexpr int FirstGlyph = 32;
    static constexpr int GlyphCount = 224;  // 32..255

    // None (and a logged reason) when the file is missing or not a font.
    static std::unique_ptr<GuiFont> Load(const std::string& path);
    // The default font of the GUI; DejaVu Sans unless told otherwise.
    static std::string DefaultFontFile();

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    float LineHeight(float fontSize) const { return lineHeight_ * fontSize / BakedPixelHeight; }
    float MeasureWidth(std::string_view utf8, float fontSize) const;

    struct Layout {
        float fontSize = 14;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wordWrap = true;
        Color color = Color::white;
    };
    // Glyph quads of the text placed in the rectangle (untransformed GUI pixels).
    void LayOut(std::string_view utf8, const Rect& area, const Layout& layout, std::vector<ScreenQuad>& out) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels, top-down
        float offsetX, offsetY, advance;
    };
    const Glyph& GlyphFor(char32_t codepoint) const;
    std::vector<std::u32string> WrapLines(std::u32string_view text, float maxWidth, float scale, bool wrap) const;
    float Width(std::u32string_view text, float scale) const;

    std::shared_ptr<Texture> atlas_;
    std::array<Glyph, GlyphCount> glyphs_{};
    float ascent_ = 0;
    float lineHeight_ = 0;
};
