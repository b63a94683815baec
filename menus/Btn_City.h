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

    void TurnOn();
    void TurnOff();
};
