#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

#include <vector>

namespace ui {
class ProgressBar;
class Sprite;
class Widget;
}

// Tints a widget along a ramp of colours by the progress bar (or the fill) on its own object.
class UISliderTextureColors : public Component {
public:
    Ref<ui::Widget> sprite; // the widget tinted
    std::vector<Color> colors{Color::red, Color::yellow, Color::green};
    Ref<ui::ProgressBar> mBar;
    Ref<ui::Sprite> mSprite;

    // The ramp's colour at a value from 0 (first colour) to 1 (last); none for an empty ramp.
    static Color RampColor(const std::vector<Color>& ramp, float value);

    void OnStart() override;
    void OnFrame() override;
};
