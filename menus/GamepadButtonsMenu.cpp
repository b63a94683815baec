#include "menus/GamepadButtonsMenu.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

void GamepadButtonsMenu::SetActiveBtn(int) {} // Will select button i while a pad is connected.

REGISTER_COMPONENT(GamepadButtonsMenu, FIELD(buttons))
