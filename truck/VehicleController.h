#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Vehicle;

// Where every control of the game meets the truck: the HUD, tilt, the touch wheel and the keys
// write these fields, and the answer to the vehicle physics' per-frame request is made of them.
class VehicleController : public Component {
public:
    // Drivetrain gear indices.
    static constexpr int ReverseGear = 0;
    static constexpr int NeutralGear = 1;
    static constexpr int FirstGear = 2;

    Ref<Vehicle> vehicle;          // set on the template
    float vehicleSpeed = 0;        // in the player's unit, km/h or mph
    float gas = 0;                 // 0..1
    float brakeValue = 0;          // 0..1
    float handbrakeValue = 0;      // 0..1; 1 while the engine is off
    float steer = 0;               // -1..1, from the touch wheel
    float steerButton = 0;         // -1, 0 or 1, from the arrows and keys
    bool changed_gear = true;      // no gear request is pending
    int gear_to_change = NeutralGear;
    float steerSensitivity = 0;
    int drivingMode = 0;           // 0 tilt, 1 buttons, 2 touch wheel
    int mph = 0;                   // 1: miles per hour
    bool manual = false;
    bool speedlimiter = true;

    // One-shot gear requests, answered by the next input request of the vehicle physics; a second
    // request in the same frame replaces the first.
    void GearForward() { RequestGear(FirstGear); }
    void GearReverse() { RequestGear(ReverseGear); }

private:
    void RequestGear(int gear)
    {
        gear_to_change = gear;
        changed_gear = false;
    }
};
