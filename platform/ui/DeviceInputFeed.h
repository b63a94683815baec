#pragma once

#include "platform/ui/InputFeed.h"

namespace ui {

// The game's input: the fingers of the input layer (the left mouse button is finger 0), the mouse
// for hovering and the wheel, Return and Backspace for the focused text input, the named button
// "Submit" as the pad's confirm. Typed characters wait for a text stream in the input layer.
class DeviceInputFeed final : public InputFeed {
public:
    InputFrame Poll() override;
};

}  // namespace ui
