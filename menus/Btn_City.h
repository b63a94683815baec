#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Cities;
class SceneObject;

// One place button of the new-game panel; `id` is its map id.
class Btn_City : public Component {
public:
    Ref<Cities> cities;
    int id = 0;
    Ref<SceneObject> img_off, img_on;

    // Picks this place: the only one shown selected, also stored as the online map.
    void TurnOn();
    void TurnOff();
    // The release picks the place; the press down alone does nothing.
    void OnPress(bool isDown) override;
};
