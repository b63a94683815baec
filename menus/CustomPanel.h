#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Panel;
}

// A main-menu panel that opens and closes with an animated scale and alpha. Open is scale
// (1,1,1) and alpha 1, closed is scale (0,0,0) and alpha 0; a closed panel stays active, so its
// next opening starts at once.
class CustomPanel : public Component {
public:
    float anim_speed = 3.5f;
    bool animate_close = false;
    bool animate_open = false;
    Ref<ui::Panel> panel;

    void OnCreate() override;
    void OnFrame() override;

    // Closed at once, without the animation.
    void Initiate();
    void Open();
    void Close();

private:
    void FindPanel();
    void StepOpening(float step);
    void StepClosing(float step);
};
