/*
 * Turns the pointer state held by UiSystem into a tint, worked out afresh each late frame rather
 * than stored.
 */
#include "platform/ui/Button.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace ui {

ButtonState Button::State() const
{
    // The order settles overlaps: disabled wins over everything, and a held button shows as
    // pressed even with the pointer over it.
    if (!interactable) return ButtonState::Disabled;
    const UiSystem& system = UiSystem::Current();
    if (system.IsHeld(Owner())) return ButtonState::Pressed;
    if (system.Hovered() == &Owner()) return ButtonState::Hover;
    return ButtonState::Default;
}

Color Button::StateColor() const
{
    switch (State()) {
    case ButtonState::Hover: return hoverColor;
    case ButtonState::Pressed: return pressedColor;
    case ButtonState::Disabled: return disabledColor;
    case ButtonState::Default: break;
    }
    return defaultColor;
}

void Button::OnLateFrame()
{
    // With no target and no widget on this object there is nothing to tint.
    Widget* tinted = target ? target.Get() : GetComponent<Widget>();
    if (tinted) tinted->SetTint(StateColor());
}

}  // namespace ui

REGISTER_COMPONENT(ui::Button, FIELD(target), FIELD(defaultColor), FIELD(hoverColor), FIELD(pressedColor), FIELD(disabledColor),
                   FIELD(interactable))
