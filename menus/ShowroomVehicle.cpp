#include "menus/ShowroomVehicle.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(ShowroomVehicle)
