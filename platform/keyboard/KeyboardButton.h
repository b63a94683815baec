#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Keyboard;

// OK or Cancel on the keyboard's overlay.
class KeyboardButton : public Component {
public:
    Ref<Keyboard> keyboard;
    bool confirms = false;

    void OnClick() override;
};
