/*
 * Turns drawing calls into screen quads on the current GuiModule, whose matrix and colour are the
 * state shared between them. Both are read when a quad is made, so a change affects later calls
 * and leaves quads already added as they are.
 */
#include "platform/gui/Gui.h"

#include "platform/gui/GuiModule.h"

#include <cmath>

namespace {
GuiModule& Pass() { return GuiModule::Current(); }
constexpr Rect WholeTexture{0, 0, 1, 1};
}  // namespace

Matrix4 Gui::GetMatrix() { return Pass().matrix; }
void Gui::SetMatrix(const Matrix4& matrix) { Pass().matrix = matrix; }

void Gui::RotateAroundPivot(float degrees, Vector2 pivot)
{
    // With y down, turning x toward y is clockwise on the screen.
    const float radians = degrees * Math::Deg2Rad;
    Matrix4 turn;
    turn(0, 0) = std::cos(radians);
    turn(0, 1) = -std::sin(radians);
    turn(1, 0) = std::sin(radians);
    turn(1, 1) = std::cos(radians);
    // Read from the right: the pivot moves to the origin, the turn happens, the pivot moves back.
    // With 90 degrees about (10, 10), the point (12, 10) ends at (10, 12).
    const Matrix4 aboutPivot = Matrix4::Translate({pivot.x, pivot.y, 0}) * turn * Matrix4::Translate({-pivot.x, -pivot.y, 0});
    // Multiplied from the left, so it acts after the current matrix and the pivot is in final
    // screen pixels.
    Pass().matrix = aboutPivot * Pass().matrix;
}

void Gui::ScaleAroundPivot(Vector2 scale, Vector2 pivot)
{
    const Matrix4 aboutPivot = Matrix4::Translate({pivot.x, pivot.y, 0}) * Matrix4::Scale({scale.x, scale.y, 1}) *
                               Matrix4::Translate({-pivot.x, -pivot.y, 0});
    Pass().matrix = aboutPivot * Pass().matrix;
}

Color Gui::GetColor() { return Pass().color; }
void Gui::SetColor(Color color) { Pass().color = color; }

void Gui::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture)
{
    DrawTextureWithTexCoords(rect, texture, WholeTexture);
}

void Gui::DrawTextureWithTexCoords(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& texCoords)
{
    if (!texture) return;
    Pass().AddTransformed(rect, texture, texCoords, Pass().color);
}

// Bypasses DrawTexture, which would drop the null texture.
void Gui::DrawRect(const Rect& rect, Color color) { Pass().AddTransformed(rect, nullptr, WholeTexture, Pass().color * color); }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style)
{
    GuiModule& pass = Pass();
    const GuiFont* font = pass.Font();
    if (!font || text.empty()) return;
    std::vector<ScreenQuad> glyphs;
    font->LayOut(text, rect, {style.fontSize, style.alignment, style.wordWrap, pass.color * style.textColor}, glyphs);
    for (ScreenQuad& glyph : glyphs) {
        for (Vector2& corner : glyph.corners) {
            const Vector3 placed = pass.matrix.MultiplyPoint3x4({corner.x, corner.y, 0.0f});
            corner = {placed.x, placed.y};
        }
        // Add, not AddTransformed: the corners have already been through the matrix.
        pass.Add(std::move(glyph));
    }
}
