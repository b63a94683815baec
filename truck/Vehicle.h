#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AudioSource;
class Camera;
class Collider;
class MainGameplay;
class Point;
class Police;
class SceneObject;
class SwingTwistJoint;
class Trailer;

// The player's truck: its own state (fuel, odometer, cruise control, damage), its lamps and the
// trailer coupling, and what the drive and its HUD read and set on it.
class Vehicle : public Component {
public:
    Ref<MainGameplay> main;             // set by the drive start-up, never by content
    Ref<SceneObject> trailer_attach;    // the hitch
    Ref<SceneObject> veh_cameras;       // the anchors of the camera rigs
    Ref<SceneObject> trailer;           // the job's trailer, from its spawn on (not only once coupled)
    float fuel_tank_capacity = 1400;    // litres
    float current_fuel_left = 1400;     // litres; the template holds a full tank
    float fuel_percent = 1;             // level / capacity
    int damage = 0;                     // whole damage points, 0 when repaired
    bool cruiseControl = false;
    Ref<AudioSource> start_engine;
    Ref<AudioSource> stop_engine;
    Ref<Camera> RearCamL;               // the rear-view mirrors' cameras
    Ref<Camera> RearCamR;
    Ref<Point> current_point;           // the last point whose trigger the truck entered

    // --- lamps, signals and horn (Vehicle_Lamps.cpp)
    bool leftBlinkers = false;
    bool rightBlinkers = false;

    void TurnSignals(int dir);
    void Hazards();
    void Headlights(int phase);
    // Steps the headlights to their next phase and returns it.
    int HeadlightSwitch();
    void StopLights(bool on);
    void RearLights(bool on);
    void Horn(bool on);
    void WiperSwitch();

    // --- truck state and crash damage (Vehicle.cpp)

    void CruiseControl(bool on);
    void Repair();
    void Raining(bool on);

    // --- trigger zones and trailer coupling (Vehicle_Triggers.cpp)
public:
    Ref<SwingTwistJoint> trailer_joint;  // the coupling, while a trailer is coupled
    Ref<SceneObject> police_check_point; // where a stopping officer walks to
    Ref<Police> police_script;           // the officer whose zone the truck is in
    int headlight_phase = 0;             // 0 off, 1 dipped, 2 main beam

    // The police let a truck roll into their check up to this road speed; faster is speeding.
    static constexpr float PoliceCheckMaxKmh = 15;

    // Couples `trailer` at the hitch.
    void AttachTrailer();
    // Uncouples for good: the trailer stays where it stands, frozen, and cannot be coupled again.
    void DetachTrailer();
    // The `Trailer` of `trailer`, if there is one.
    Trailer* TrailerScript() const;
    // The speed in km/h whatever unit the player reads: speed cameras and police checks fine the
    // same road speed for everyone.
    float SpeedKmh() const;
    // A warehouse opens its job board only while no job runs, in single player.
    bool OffersJobBoard() const;

    void OnTriggerEnter(Collider& zone) override;
    void OnTriggerExit(Collider& zone) override;

private:
    // Couples the trailer of an entered hitch trigger, when this truck has none coupled.
    void CoupleAt(const Collider& hitch);
    void EnterPoint(const Collider& zone);
    void EnterWarehouse(const Collider& zone);
    void EnterPoliceCheck(const Collider& zone);
    void EnterAutoPark(const Collider& zone);
    void EnterCrossing(const Collider& zone);
    void EnterSpeedCamera(const Collider& zone);
    void LeavePoint();
    void StartJobClock();
};
