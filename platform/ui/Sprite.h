#pragma once

#include "platform/ui/Widget.h"

#include <string>

namespace ui {

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A picture from an atlas or an image file of the content, tinted by the colour and cut to the
// fill amount (0..1) from the side the direction names. Without a sprite name it fills its
// rectangle with the colour; a name that cannot be found draws nothing.
class Sprite : public Widget {
public:
    std::string atlas;
    std::string spriteName;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::LeftToRight;

    void AppendDrawCommands(DrawList& out) const override;
};

// Cuts a rectangle command to the share of it the fill keeps, texture coordinates with it.
void ApplyFill(DrawCommand& command, float amount, FillDirection direction);

}  // namespace ui
