#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

namespace ui {
class Label;
}

// One HUD text line that shows a message in a given colour for a few seconds.
class Popup : public Component {
public:
    static constexpr float ShowSeconds = 3;

    float last_update = 0;  // when the message was sent, frame clock
    bool showtext = false;
    Ref<ui::Label> txt_popup;

    // A new message replaces the shown one and restarts its time.
    void PopupText(const std::string& t, float red, float green, float blue, float alpha);

    void OnLateFrame() override;
};
