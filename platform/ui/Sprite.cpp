/*
 * Turns a sprite into draw commands: one for a plain or partly filled picture, up to nine for a
 * sliced one. AppendDrawCommands looks the picture up in SpriteLibrary, cuts it with ApplyFill
 * when the fill is below 1, and hands over to AppendSliced only at full fill. A cut changes
 * rectangle and texture coordinates together, so the picture is cropped, not squeezed.
 */
#include "platform/ui/Sprite.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace ui {

void ApplyFill(DrawCommand& command, float amount, FillDirection direction)
{
    const float kept = Math::Clamp01(amount);
    PixelRect& rect = command.rect;
    Rect& uv = command.uv;
    const bool horizontal = direction == FillDirection::LeftToRight || direction == FillDirection::RightToLeft;
    const int full = horizontal ? rect.width : rect.height;
    // Rounded to whole pixels, while the texture share stays exact: 101 pixels at 0.5 show 51 with
    // half the texture width.
    const int shown = static_cast<int>(std::lround(full * kept));
    switch (direction) {
    case FillDirection::LeftToRight: rect.width = shown; uv.width *= kept; break;
    case FillDirection::RightToLeft:
        // The right edge stays put: x 10 and width 100 at 0.25 become x 85 and width 25.
        rect.x += full - shown;
        rect.width = shown;
        uv.x += uv.width * (1 - kept);
        uv.width *= kept;
        break;
    // Texture coordinates count from the bottom, screen pixels from the top.
    case FillDirection::BottomToTop:
        rect.y += full - shown;
        rect.height = shown;
        uv.height *= kept;
        break;
    case FillDirection::TopToBottom:
        rect.height = shown;
        // Keeping the top of the picture means skipping the lower part of its v range.
        uv.y += uv.height * (1 - kept);
        uv.height *= kept;
        break;
    }
}

void Sprite::AppendDrawCommands(DrawList& out) const
{
    DrawCommand command = MakeCommand(DrawKind::Rectangle);
    int textureBorder = 0;
    if (!spriteName.empty()) {
        auto frame = SpriteLibrary::Current().Find(atlas, spriteName);
        if (!frame) return;
        command.texture = frame->texture;
        command.uv = frame->uv;
        textureBorder = frame->border;
    }
    if (fillAmount < 1) ApplyFill(command, fillAmount, fillDirection);
    // A small fill can round to no pixels at all: 0.004 of 100.
    if (command.rect.Empty()) return;
    if (command.texture && textureBorder > 0 && sliceBorder > 0 && fillAmount >= 1) {
        AppendSliced(command, textureBorder, out);
        return;
    }
    out.push_back(std::move(command));
}

void Sprite::AppendSliced(const DrawCommand& whole, int textureBorder, DrawList& out) const
{
    const PixelRect& rect = whole.rect;
    const int shorter = std::min(rect.width, rect.height);
    // The layout scale turns sliceBorder into screen pixels, and the cap keeps opposite corners
    // from overlapping. A border of 20 at scale 2 on a 200 by 60 rectangle wants 40 and gets 30,
    // which leaves the middle row no height.
    const int border = std::min(static_cast<int>(std::lround(static_cast<float>(sliceBorder) * Layout().scale)), shorter / 2);
    // Divided by the whole texture's size, not the picture's, because uv is normalised to the
    // texture.
    const float borderU = static_cast<float>(textureBorder) / static_cast<float>(whole.texture->Width());
    const float borderV = static_cast<float>(textureBorder) / static_cast<float>(whole.texture->Height());
    const Rect& uv = whole.uv;
    // Left to right on the screen and in the texture; top to bottom on the screen is from the
    // texture's top (its highest v) down.
    const int xs[4] = {rect.x, rect.x + border, rect.Right() - border, rect.Right()};
    const float us[4] = {uv.x, uv.x + borderU, uv.x + uv.width - borderU, uv.x + uv.width};
    const int ys[4] = {rect.y, rect.y + border, rect.Bottom() - border, rect.Bottom()};
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height - borderV, uv.y + borderV, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawCommand part = whole;
            part.rect = {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            if (part.rect.Empty()) continue;
            // vs falls while ys grows, so the lower v of a row belongs to its bottom edge, vs[row
            // + 1].
            part.uv = {us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]};
            out.push_back(std::move(part));
        }
    }
}

}  // namespace ui

// These numbers have to match the order in which the enum declares its values.
REGISTER_ENUM(ui::FillDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})
REGISTER_COMPONENT_DERIVED(ui::Sprite, ui::Widget, FIELD(atlas), FIELD(spriteName), FIELD(fillAmount), FIELD(fillDirection),
                          FIELD(sliceBorder))
