/*
 * Forwards the button list and an index to the shared focus helper while a pad counts as
 * connected.
 */
#include "truck/GamepadButtons.h"

#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PadFocus.h"

REGISTER_COMPONENT(GamepadButtons, FIELD(buttons))

void GamepadButtons::SetActiveBtn(int i)
{
    if (!MainGameplay::controller_connected) return;
    ui::FocusPadOn(buttons, i, "GamepadButtons");
}
