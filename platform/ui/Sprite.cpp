#include "platform/ui/Sprite.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/SpriteLibrary.h"

#include <cmath>

namespace ui {

void ApplyFill(DrawCommand& command, float amount, FillDirection direction)
{
    const float kept = Math::Clamp01(amount);
    PixelRect& rect = command.rect;
    Rect& uv = command.uv;
    const bool horizontal = direction == FillDirection::LeftToRight || direction == FillDirection::RightToLeft;
    const int full = horizontal ? rect.width : rect.height;
    const int shown = static_cast<int>(std::lround(full * kept));
    switch (direction) {
    case FillDirection::LeftToRight: rect.width = shown; uv.width *= kept; break;
    case FillDirection::RightToLeft:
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
        uv.y += uv.height * (1 - kept);
        uv.height *= kept;
        break;
    }
}

void Sprite::AppendDrawCommands(DrawList& out) const
{
    DrawCommand command = MakeCommand(DrawKind::Rectangle);
    if (!spriteName.empty()) {
        auto frame = SpriteLibrary::Current().Find(atlas, spriteName);
        if (!frame) return;
        command.texture = frame->texture;
        command.uv = frame->uv;
    }
    if (fillAmount < 1) ApplyFill(command, fillAmount, fillDirection);
    if (command.rect.Empty()) return;
    out.push_back(std::move(command));
}

}  // namespace ui

REGISTER_ENUM(ui::FillDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})
REGISTER_COMPONENT_DERIVED(ui::Sprite, ui::Widget, FIELD(atlas), FIELD(spriteName), FIELD(fillAmount), FIELD(fillDirection))
