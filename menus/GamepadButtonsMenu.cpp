/*
 * Hands a button number to the pad focus helper, or does nothing while no pad counts as connected.
 */
#include "menus/GamepadButtonsMenu.h"

#include "menus/MainMenu.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PadFocus.h"

void GamepadButtonsMenu::SetActiveBtn(int i)
{
    if (!MainMenu::controller_connected) return;
    ui::FocusPadOn(buttons, i, "GamepadButtonsMenu");
}

REGISTER_COMPONENT(GamepadButtonsMenu, FIELD(buttons))
