#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AudioSource;
class Camera;
class MainGameplay;
class Point;
class SceneObject;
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
    float distance_in_game_km = 0;      // odometer of this truck object, from its spawn on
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
    bool flag_no_damage = true;         // no crash since the job was taken

    void CruiseControl(bool on);
    void Repair();
    void Raining(bool on);

    // --- trigger zones and trailer coupling
};
