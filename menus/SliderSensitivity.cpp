/*
 * Passes a settings slider's value on to Level on each change and again on release, either as
 * volume or as sensitivity.
 */
#include "menus/SliderSensitivity.h"

#include "career/Level.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Slider.h"

REGISTER_COMPONENT(SliderSensitivity, FIELD(slider), FIELD(isVolume))

void SliderSensitivity::OnStart()
{
    // Tied to this component, so the slider stops calling once it is gone.
    if (slider) slider->onChange.Add([this] { ChangeSlider(); }, this);
}

void SliderSensitivity::OnPress(bool down)
{
    if (!down) ChangeSlider();
}

void SliderSensitivity::ChangeSlider()
{
    if (!slider) return;
    // The listener follows the stored volume through the menu's own refresh.
    if (isVolume) Level::SetVolume(slider->value);
    else Level::SetSensitivity(slider->value + 0.5f);
}
