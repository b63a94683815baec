#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Panel;
}

// A main-menu panel that opens and closes with an animated scale and alpha.
class CustomPanel : public Component {
public:
    float anim_speed = 3.5f;
    bool animate_close = false;
    bool animate_open = false;
    Ref<ui::Panel> panel;

    void Initiate();
    void Open();
    void Close();
};
