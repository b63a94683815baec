/*
 * Registers enabled texts with the render world, keeps the painted picture of each, and places the
 * quad that carries it. The painter is shared by all texts, while the picture is cached per
 * object.
 */
#include "platform/render/TextMesh.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/RenderWorld.h"

#include <utility>

REGISTER_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
              {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})
REGISTER_COMPONENT(TextMesh, FIELD(text), FIELD(characterSize), FIELD(color), FIELD(anchor))

namespace {

TextMesh::Painter& InstalledPainter()
{
    // Built on first use, so the painter can be installed during static start-up too.
    static TextMesh::Painter painter;
    return painter;
}

} // namespace

TextMesh::Painter TextMesh::SetPainter(Painter painter) { return std::exchange(InstalledPainter(), std::move(painter)); }

void TextMesh::OnEnable() { RenderWorld::Current().Add(*this); }
void TextMesh::OnDisable() { RenderWorld::Current().Remove(*this); }

const std::shared_ptr<Texture>& TextMesh::Picture() const
{
    // The cache is keyed by text and colour; size and anchor only shape the quad, so changing them
    // does not repaint.
    if (painted_ && text == paintedText_ && color == paintedColor_) return picture_;
    const Painter& painter = InstalledPainter();
    picture_ = text.empty() || !painter ? nullptr : painter(text, color);
    paintedText_ = text;
    paintedColor_ = color;
    painted_ = true;
    return picture_;
}

std::array<Vector3, 4> TextMesh::LocalCorners(float aspect) const
{
    const float height = characterSize;
    const float width = characterSize * aspect;
    // Relies on the enumerators running row by row, three to a row. UpperRight is 2, so column 2
    // and row 0: left is -width and bottom is -height, which puts the quad's upper right corner at
    // the origin.
    const int column = static_cast<int>(anchor) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(anchor) / 3;    // 0 upper, 1 middle, 2 lower
    const float left = -width * static_cast<float>(column) / 2;
    const float bottom = -height * static_cast<float>(2 - row) / 2;
    return {Vector3{left, bottom, 0}, Vector3{left + width, bottom, 0}, Vector3{left + width, bottom + height, 0},
            Vector3{left, bottom + height, 0}};
}
