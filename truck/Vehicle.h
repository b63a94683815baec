#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGameplay;
class SceneObject;

// The player's truck: what the drive and its HUD read and set on it. Lamps, fuel burn, damage
// and the trailer coupling come with their own work; for now it carries their state.
class Vehicle : public Component {
public:
    Ref<MainGameplay> main;             // set by the drive start-up, never by content
    Ref<SceneObject> trailer_attach;    // the hitch
    Ref<SceneObject> veh_cameras;       // the anchors of the camera rigs
    Ref<SceneObject> trailer;           // the job's trailer, from its spawn on (not only once coupled)
    float fuel_tank_capacity = 1400;    // litres
    float current_fuel_left = 1400;     // litres; the template holds a full tank
    int damage = 0;                     // whole damage points, 0 when repaired
    bool cruiseControl = false;
};
