#include "menus/Btn_City.h"

#include "menus/Cities.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

void Btn_City::TurnOn() {}  // Will select this place.
void Btn_City::TurnOff() {} // Will show the unselected look.

REGISTER_COMPONENT(Btn_City, FIELD(cities), FIELD(id), FIELD(img_off), FIELD(img_on))
