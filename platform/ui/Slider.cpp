/*
 * Sets a progress bar's value from the place where a pointer holds its object. Without a hold, a
 * widget or a positive width the value stays as it was.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace ui {

void Slider::OnFrame()
{
    const auto held = UiSystem::Current().HeldAt(Owner());
    const Widget* track = GetComponent<Widget>();
    if (!held || !track || track->ScreenRect().width <= 0) return;
    const PixelRect rect = track->ScreenRect();
    // Held at x 150, a track starting at x 100 and 200 wide gives 0.25.
    SetValue((held->x - static_cast<float>(rect.x)) / static_cast<float>(rect.width));
}

}  // namespace ui

REGISTER_COMPONENT_DERIVED(ui::Slider, ui::ProgressBar)
