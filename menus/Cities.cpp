/*
 * Holds the picked place, writes its short name to the label and resets the buttons' looks; the
 * picked button lights itself afterwards.
 */
#include "menus/Cities.h"

#include "career/MapNames.h"
#include "menus/Btn_City.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Label.h"

#include <string>

REGISTER_COMPONENT(Cities, FIELD(cities), FIELD(val_city), FIELD(curr_city))

void Cities::OnStart()
{
    // The panel opens with nothing picked.
    RefreshCities();
    if (val_city) val_city->text.clear();
}

void Cities::SetCity(int id)
{
    curr_city = id;
    // An id outside 0 to NamedPlaces - 1 is still stored, but the label keeps its previous text.
    if (id >= 0 && id < NamedPlaces && val_city) val_city->text = MapNames::GetShortMapName(std::to_string(id));
}

void Cities::RefreshCities()
{
    for (const Ref<Btn_City>& button : cities) {
        if (button) button->TurnOff();
    }
}
