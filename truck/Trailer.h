#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Police;
class SceneObject;
class Vehicle;
struct ContactPoint;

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
    // The trailer counts its own crashes, once a second, whatever the truck counts; only while
    // coupled do they cost: no fine, derating or camera shake of the truck's, though.
    void OnContactEnter(const Contact& contact) override;

private:
    void HandleContactPoint(const ContactPoint& point, int otherLayer, float now);
    void CountCrash(int otherLayer, float now);

public:

    // --- trigger zones and coupling
};
