/*
 * Turns a draw list into textured screen quads on the CPU. A rectangle becomes one quad; text is
 * split into coloured lines, wrapped if asked, aligned in its rectangle and turned into one quad
 * per glyph. Both paths end in Emit, which cuts the quad to the command's clip and drops what lies
 * outside. Quads are appended in list order, so the list's bottom-first order carries over.
 * DrawOverlay refills one quad buffer each time it draws and loads the font when it first has a
 * list to draw.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/ui/UiFont.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {

// An upright rectangle in screen pixels (y down) with the texture coordinates of its corners.
struct Box {
    float left, top, right, bottom;
    float uLeft, vTop, uRight, vBottom;
};

// Cuts the box to the clip and moves the texture coordinates in proportion, so the picture is
// cropped and not squeezed. A box from x 0 to 100 with u from 0 to 1, clipped at x 25, keeps left
// 25 and u 0.25. Boxes that only touch the clip's edge give none.
std::optional<Box> Clip(Box box, const PixelRect& clip)
{
    const float width = box.right - box.left, height = box.bottom - box.top;
    // Must come before the divisions by width and height below. A glyph with an empty box ends
    // here, while EmitText still advances its pen.
    if (width <= 0 || height <= 0) return std::nullopt;
    const float left = std::max(box.left, static_cast<float>(clip.x)), right = std::min(box.right, static_cast<float>(clip.Right()));
    const float top = std::max(box.top, static_cast<float>(clip.y)), bottom = std::min(box.bottom, static_cast<float>(clip.Bottom()));
    if (left >= right || top >= bottom) return std::nullopt;
    const auto u = [&](float x) { return box.uLeft + (box.uRight - box.uLeft) * (x - box.left) / width; };
    const auto v = [&](float y) { return box.vTop + (box.vBottom - box.vTop) * (y - box.top) / height; };
    return Box{left, top, right, bottom, u(left), v(top), u(right), v(bottom)};
}

void Emit(const Box& box, const PixelRect& clip, Color color, const std::shared_ptr<Texture>& texture, std::vector<ScreenQuad>& out)
{
    const auto clipped = Clip(box, clip);
    if (!clipped) return;
    const Box& b = *clipped;
    ScreenQuad quad;
    // Corners go clockwise from the top left as seen on screen. The texture coordinates below must
    // keep the same order.
    quad.corners = {Vector2{b.left, b.top}, Vector2{b.right, b.top}, Vector2{b.right, b.bottom}, Vector2{b.left, b.bottom}};
    quad.uvs = {Vector2{b.uLeft, b.vTop}, Vector2{b.uRight, b.vTop}, Vector2{b.uRight, b.vBottom}, Vector2{b.uLeft, b.vBottom}};
    quad.color = color;
    quad.texture = texture;
    out.push_back(std::move(quad));
}

void EmitRectangle(const DrawCommand& command, std::vector<ScreenQuad>& out)
{
    const PixelRect& r = command.rect;
    const Rect& uv = command.uv;
    // The top edge takes the upper end of the texture rectangle, because v runs against the
    // screen's y: uv y 0.25 with height 0.5 gives 0.75 at the top and 0.25 at the bottom.
    Emit({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.Right()), static_cast<float>(r.Bottom()), uv.x,
          uv.y + uv.height, uv.x + uv.width, uv.y},
         command.clip, command.color, command.texture, out);
}

struct Piece {
    std::u32string text;
    Color color;
};
using Line = std::vector<Piece>;

// Starts with one line, so empty text still counts as one, and a newline at the end adds an empty
// line. A span that crosses a newline leaves a piece of its colour on each side.
std::vector<Line> SplitLines(const DrawCommand& command)
{
    std::vector<Line> lines(1);
    for (const TextSpan& span : command.spans) {
        Piece piece{{}, span.color};
        for (char32_t c : DecodeUtf8(span.text)) {
            if (c != U'\n') {
                piece.text.push_back(c);
                continue;
            }
            if (!piece.text.empty()) lines.back().push_back(piece);
            piece.text.clear();
            lines.emplace_back();
        }
        if (!piece.text.empty()) lines.back().push_back(piece);
    }
    return lines;
}

struct Letter {
    char32_t c;
    Color color;
};

// Regroups the letters from begin up to, not including, end into runs of one colour. Neighbouring
// spans of equal colour merge.
Line ToLine(const std::vector<Letter>& letters, size_t begin, size_t end)
{
    Line line;
    for (size_t i = begin; i < end; ++i) {
        if (line.empty() || !(line.back().color == letters[i].color)) line.push_back({{}, letters[i].color});
        line.back().text.push_back(letters[i].c);
    }
    return line;
}

// Greedy: a line takes words while they fit; a word wider than the whole line breaks where it must.
void WrapLine(const Line& line, const UiFont& font, float size, float width, std::vector<Line>& out)
{
    // Flattened to single letters, so a line can break anywhere, whatever the span borders, and
    // each letter keeps its colour.
    std::vector<Letter> letters;
    for (const Piece& piece : line) {
        for (char32_t c : piece.text) letters.push_back({c, piece.color});
    }
    const float scale = size / UiFont::BakedPixelHeight;
    size_t start = 0;
    while (start < letters.size()) {
        float used = 0;
        size_t end = start, lastSpace = std::u32string::npos;
        while (end < letters.size()) {
            const float advance = font.GlyphFor(letters[end].c).advance * scale;
            // The first letter is taken even when it is wider than the line. Without that, a
            // narrow width would never use up a letter and the outer loop would not end.
            if (used + advance > width && end > start) break;
            if (letters[end].c == U' ') lastSpace = end;
            used += advance;
            ++end;
        }
        // A break inside a word goes back to the last space. With letters 10 wide and a width of
        // 40, "aa bb" stops before the last b, returns to the space and gives "aa" and "bb". A
        // space at the very start does not count, since it would give an empty line.
        const bool insideWord = end < letters.size() && letters[end].c != U' ';
        if (insideWord && lastSpace != std::u32string::npos && lastSpace > start) end = lastSpace;
        out.push_back(ToLine(letters, start, end));
        // Spaces at the break are dropped, so they neither indent the next line nor make a line of
        // their own at the end.
        start = end;
        while (start < letters.size() && letters[start].c == U' ') ++start;
    }
    // A blank line in the source keeps its height in the block.
    if (letters.empty()) out.emplace_back();
}

std::vector<Line> LaidOutLines(const DrawCommand& command, const UiFont& font)
{
    std::vector<Line> lines = SplitLines(command);
    if (command.wrap) {
        std::vector<Line> wrapped;
        for (const Line& line : lines) WrapLine(line, font, static_cast<float>(command.fontSize), static_cast<float>(command.rect.width), wrapped);
        lines = std::move(wrapped);
    }
    // The limit counts lines after wrapping; zero or less means no limit.
    if (command.maxLines > 0 && lines.size() > static_cast<size_t>(command.maxLines)) lines.resize(static_cast<size_t>(command.maxLines));
    return lines;
}

void EmitText(const DrawCommand& command, const UiFont& font, std::vector<ScreenQuad>& out)
{
    const std::vector<Line> lines = LaidOutLines(command, font);
    const float size = static_cast<float>(command.fontSize);
    const float scale = size / UiFont::BakedPixelHeight;
    const float advance = size + static_cast<float>(command.lineSpacing);
    // Spacing goes between lines, not after the last: three lines of size 20 with spacing 4 are 3
    // * 24 - 4 = 68 high.
    const float blockHeight = static_cast<float>(lines.size()) * advance - static_cast<float>(command.lineSpacing);
    const PixelRect& r = command.rect;
    // The share is the part of the spare height that goes above the block. Text taller than the
    // rectangle makes the spare height negative, so at a share of 0.5 it sticks out equally at
    // both ends.
    const float top = static_cast<float>(r.y) + (static_cast<float>(r.height) - blockHeight) * VerticalShare(command.alignment);
    for (size_t l = 0; l < lines.size(); ++l) {
        float lineWidth = 0;
        for (const Piece& piece : lines[l]) lineWidth += font.Width(piece.text, size);
        // Each line is aligned by its own width, summed over its colour pieces.
        float pen = static_cast<float>(r.x) + (static_cast<float>(r.width) - lineWidth) * HorizontalShare(command.alignment);
        const float baseline = top + static_cast<float>(l) * advance + font.Ascent(size);
        for (const Piece& piece : lines[l]) {
            for (char32_t c : piece.text) {
                const UiFont::Glyph& glyph = font.GlyphFor(c);
                const Box box{pen + glyph.box.x * scale, baseline + glyph.box.y * scale, pen + (glyph.box.x + glyph.box.width) * scale,
                              baseline + (glyph.box.y + glyph.box.height) * scale, glyph.uv.x, glyph.uv.y + glyph.uv.height,
                              glyph.uv.x + glyph.uv.width, glyph.uv.y};
                Emit(box, command.clip, piece.color, font.Atlas(), out);
                pen += glyph.advance * scale;
            }
        }
    }
}

}  // namespace

// Defined here, where UiFont is complete: the header only declares it, and the unique_ptr member
// needs the full type to delete it.
UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

const UiFont* UiRenderer::Font()
{
    if (!fontTried_) {
        // Set before loading, so a missing font file is tried once and not again every frame.
        fontTried_ = true;
        font_ = UiFont::Load(UiFont::DefaultFile());
    }
    return font_.get();
}

void UiRenderer::ToScreenQuads(const DrawList& list, const UiFont* font, std::vector<ScreenQuad>& out)
{
    for (const DrawCommand& command : list) {
        if (command.kind == DrawKind::Rectangle) EmitRectangle(command, out);
        else if (font) EmitText(command, *font, out);
    }
}

void UiRenderer::DrawOverlay(RenderBackend& backend)
{
    if (!list_ || list_->empty() || !RenderWorld::Current().DrawsWithGl()) return;
    // ToScreenQuads only appends, so last frame's quads must go first.
    quads_.clear();
    ToScreenQuads(*list_, Font(), quads_);
    backend.DrawScreenQuads(quads_);
}

}  // namespace ui
