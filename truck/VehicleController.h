#pragma once

#include "platform/engine/Ref.h"
#include "platform/vehicle/VehicleControllerBase.h"

class Vehicle;

// Where every control of the game meets the truck: the HUD, tilt, the touch wheel and the keys
// write these fields, and the answer to the vehicle physics' per-frame request is made of them.
class VehicleController : public VehicleControllerBase {
public:
    // Drivetrain gear indices.
    static constexpr int ReverseGear = 0;
    static constexpr int NeutralGear = 1;
    static constexpr int FirstGear = 2;

    // The limiter holds the truck here, whatever unit the player reads.
    static constexpr float LimiterKmh = 90.0f;
    static constexpr float LimiterSpeed = 25.0f; // m/s
    static constexpr float LimitedThrottle = 0.2f;
    // Tilt steering fades out towards this shown speed, and stays off above it.
    static constexpr float TiltFadeSpeed = 150.0f;
    static constexpr float PullAwayKmh = 5.0f;
    static constexpr float PullAwayGas = 0.1f;
    static constexpr float MphPerKmh = 0.62f;
    static constexpr float ButtonSteeringRampTime = 2.0f;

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

    // Reads the player's control settings once: a changed setting takes effect on the next spawn.
    void OnCreate() override;

    // Takes the stored driving mode and the steering times that go with it.
    void RefreshSteeringMode();

    // One-shot gear requests, answered by the next input request of the vehicle physics; a second
    // request in the same frame replaces the first. Past either end of the gearbox none is made.
    void GearForward() { RequestGear(FirstGear); }
    void GearReverse() { RequestGear(ReverseGear); }
    void ManualUp();
    void ManualDown();

protected:
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;

private:
    void RequestGear(int gear)
    {
        gear_to_change = gear;
        changed_gear = false;
    }
    int CurrentGear() const;
    float Steering() const;
    float Throttle();
    bool EngineOn() const;
    bool CruiseControlOn() const;
    // The speed left from the last answer, in km/h whatever the player reads.
    float LastKmh() const;
    void HoldAtLimiterSpeed();
};
