#include "menus/Cities.h"

#include "menus/Btn_City.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Label.h"

void Cities::SetCity(int) {} // Will set the chosen id and the place's name.
void Cities::RefreshCities() {} // Will turn every place button off.

REGISTER_COMPONENT(Cities, FIELD(cities), FIELD(val_city), FIELD(curr_city))
