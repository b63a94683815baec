#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Police;
class SceneObject;
class Vehicle;

// A job's trailer: its own crash damage, and the truck it is coupled to.
class Trailer : public Component {
public:
    Ref<Vehicle> vehicle;              // the coupling truck; none while uncoupled
    int damage = 0;                    // whole damage points, the truck's bands
    bool makeDamage = false;
    Ref<SceneObject> crash_particles;  // spark template
    float last_update_crash = 0;
    Ref<Police> police_script;         // the officer whose trigger the trailer is in

    bool IsCoupled() const { return static_cast<bool>(vehicle); }

    // --- crash damage (Trailer.cpp)

    // --- trigger zones and coupling
};
