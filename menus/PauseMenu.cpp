#include "menus/PauseMenu.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(PauseMenu, FIELD(currVehicle))
