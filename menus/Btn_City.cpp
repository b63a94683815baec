/*
 * Handles a place button: releasing it stores the pick in the shared panel, switches the two looks
 * and records the place as the online map.
 */
#include "menus/Btn_City.h"

#include "career/Level.h"
#include "menus/Cities.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

#include <string>

REGISTER_COMPONENT(Btn_City, FIELD(cities), FIELD(id), FIELD(img_off), FIELD(img_on))

namespace {

void Show(const Ref<SceneObject>& look, bool shown)
{
    if (look) look->SetActive(shown);
}

} // namespace

void Btn_City::TurnOn()
{
    if (cities) {
        cities->SetCity(id);
        // Turns off the panel's listed buttons, so this button's own look has to be switched on
        // afterwards.
        cities->RefreshCities();
    }
    Show(img_on, true);
    Show(img_off, false);
    // The room lobby starts online play on the picked place.
    Level::SetMultiplayerMap(std::to_string(id));
}

void Btn_City::TurnOff()
{
    Show(img_off, true);
    Show(img_on, false);
}

void Btn_City::OnPress(bool isDown)
{
    if (!isDown) TurnOn();
}
