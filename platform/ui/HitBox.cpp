/*
 * Answers whether presses land here, looking the Button up on each call, so a change to
 * interactable counts at once.
 */
#include "platform/ui/HitBox.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"

namespace ui {

bool HitBox::AcceptsPresses() const
{
    if (!IsActiveAndEnabled()) return false;
    const Button* button = GetComponent<Button>();
    return !button || button->interactable;
}

}  // namespace ui

REGISTER_COMPONENT(ui::HitBox, FIELD(padding))
