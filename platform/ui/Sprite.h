#pragma once

#include "platform/ui/Widget.h"

#include <string>

namespace ui {

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A picture from an atlas or an image file of the content, tinted by the colour and cut to the
// fill amount (0..1) from the side the direction names. Without a sprite name it fills its
// rectangle with the colour; a name that cannot be found draws nothing.
// Sliced: when the atlas gives the picture a border and sliceBorder is set, the picture is drawn
// in nine parts: its corners keep their shape at sliceBorder layout pixels (at most half the
// rectangle's shorter side), its edges stretch one way and its middle both, so one rounded plate
// fits buttons of any proportions. A partly filled sprite is drawn whole-stretched.
class Sprite : public Widget {
public:
    std::string atlas;
    std::string spriteName;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::LeftToRight;
    int sliceBorder = 0;

    void AppendDrawCommands(DrawList& out) const override;

private:
    void AppendSliced(const DrawCommand& whole, int textureBorder, DrawList& out) const;
};

// Cuts a rectangle command to the share of it the fill keeps, texture coordinates with it.
void ApplyFill(DrawCommand& command, float amount, FillDirection direction);

}  // namespace ui
