#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Collider;
class Police;
class RigidBody;
class SceneObject;
class Vehicle;
class VehicleLight;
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

    // --- trigger zones and coupling (Trailer_Triggers.cpp)
public:
    Ref<RigidBody> rigidbody;          // its own body, taken at creation
    Ref<SceneObject> trailer_attach;   // the hitch trigger
    Ref<Collider> foot_collider;       // the parked support legs
    bool check_inside_unload = false;  // inside the unload zone: the corners are tested every frame
    Ref<Collider> unload_collider;
    Ref<SceneObject> collider_check0;  // the four corners
    Ref<SceneObject> collider_check1;
    Ref<SceneObject> collider_check2;
    Ref<SceneObject> collider_check3;
    float last_update_kinematic = 0;
    Ref<VehicleLight> stops;
    Ref<VehicleLight> blinkers_left;
    Ref<VehicleLight> blinkers_right;
    Ref<VehicleLight> rear_lights;
    Ref<VehicleLight> pozitii_spate;   // the side and rear marker lamps

    // Every corner lies in the axis-aligned box of the unload zone: the trailer is parked.
    bool InsideUnloadZone() const;
    // For good: neither parking it in the bay nor the auto-park delivers it any more (a blown-up
    // cargo's job can only fail).
    void StopDelivery();
    bool Deliverable() const { return !deliveryStopped_; }

    void OnCreate() override;
    void OnLateFrame() override;
    void OnTriggerEnter(Collider& zone) override;
    void OnTriggerExit(Collider& zone) override;

private:
    void AllLampsOff();

    bool deliveryStopped_ = false;
};
