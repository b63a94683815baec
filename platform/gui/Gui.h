#pragma once

#include "platform/gui/GuiFont.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string_view>

struct GuiStyle {
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor = Color::white;
    bool wordWrap = true;
};

// The immediate-mode GUI, used from a component's OnGui: what is drawn in a pass shows this
// frame only. Coordinates are screen pixels with the origin at the top left and y down; a Rect's
// (x, y) is its top-left corner here. The matrix and the colour start fresh every pass.
class Gui {
public:
    static Matrix4 GetMatrix();
    static void SetMatrix(const Matrix4& matrix);
    // Turns what is drawn next about the pivot; positive degrees turn clockwise on the screen.
    static void RotateAroundPivot(float degrees, Vector2 pivot);
    static void ScaleAroundPivot(Vector2 scale, Vector2 pivot);

    // Tints everything drawn next.
    static Color GetColor();
    static void SetColor(Color color);

    // Stretches the texture over the rectangle; a missing texture draws nothing.
    static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture);
    // The part of the texture in normalised coordinates (from its lower left) over the rectangle.
    static void DrawTextureWithTexCoords(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& texCoords);
    static void DrawRect(const Rect& rect, Color color);
    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
};
