#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Slider;
}

// Stores a settings slider's value as the player moves it: the volume, or the tilt steering
// sensitivity (0.5 to 1.5 over the slider's 0 to 1).
class SliderSensitivity : public Component {
public:
    Ref<ui::Slider> slider;
    bool isVolume = false;

    void OnStart() override;
    // Stores on release only; the drag itself arrives as the slider's change announcements.
    void OnPress(bool down) override;
    void ChangeSlider();
};
