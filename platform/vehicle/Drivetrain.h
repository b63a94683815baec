#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

#include <vector>

// Engine, clutch, gearbox and differential of a vehicle. Gear indices: 0 reverse, 1 neutral,
// 2 the first forward gear, each higher index the next. The vehicle's dynamics steps it once per
// physics step with the throttle and the speed of the driven wheels, and gets the torque for them.
class Drivetrain : public Component {
public:
    // Gearbox ratios by gear index (reverse negative, neutral 0); the final drive multiplies them.
    std::vector<float> gearRatios = {-11.7f, 0.0f, 13.0f, 10.11f, 7.87f, 6.12f, 4.76f, 3.7f, 2.88f, 2.24f, 1.74f,
                                     1.36f, 1.05f, 0.82f};
    float finalDriveRatio = 3.67f;
    float shiftTime = 0.47f; // seconds with the clutch open for a gear change
    float minRpm = 600.0f;   // idle
    float maxRpm = 2500.0f;  // rev limiter
    float maxPower = 254.0f;   // kilowatts
    float maxTorque = 1550.0f; // newton metres
    // Optional torque curve: x rpm, y fraction of maxTorque; empty: a truck diesel's shape.
    std::vector<Vector2> torqueCurve;
    float engineInertia = 3.0f;       // kg m^2, felt by spinning wheels through the gears
    float engineBrakeFraction = 0.1f; // drag torque off throttle at maxRpm, as a fraction of maxTorque
    float efficiency = 0.9f;
    // The automatic gearbox shifts forward gears by rpm; it never leaves reverse or neutral.
    bool automatic = true;
    float upshiftRpm = 0;   // 0: 65 % of the way from idle to the limiter
    float downshiftRpm = 0; // 0: 20 % of the way
    // Holding the brake at a standstill selects reverse, and in reverse the brake pedal drives.
    // Off by default: the game holds trucks with the brake and switches direction itself.
    bool automaticReverse = false;
    // Starter request: while set and the engine is not running, the starter cranks; cleared once
    // the engine runs.
    bool startEngine = false;
    bool startRunning = true;
    int startGear = 1; // neutral until the driver picks a gear
    // Gear-change sound handshake: raised once per gear change; the sound code clears it and
    // sets the played mark, which the next gear change clears.
    bool shiftSoundRequested = false;
    bool shiftSoundPlayed = false;

    void OnStart() override;

    // Before the first step, the gear it will start in.
    int Gear() const { return started_ ? gear_ : StartingGear(); }
    int GearCount() const { return static_cast<int>(gearRatios.size()); }
    // At once, without opening the clutch (a gear stepper writing the gear).
    void SetGear(int gear);
    // A timed change: the clutch opens for shiftTime. Ignored while a change is under way.
    bool ShiftTo(int gear);
    bool IsShifting() const { return shiftLeft_ > 0; }

    float Rpm() const { return rpm_; }
    float MinRpm() const { return minRpm; }
    float MaxRpm() const { return maxRpm; }
    // Body speed, m/s, a magnitude.
    float RoadSpeed() const { return roadSpeed_; }
    float CurrentRatio() const { return RatioOf(gear_); }
    // The top gear's ratio, so current / last never divides by neutral's 0.
    float LastRatio() const { return gearRatios.empty() ? 1.0f : gearRatios.back(); }
    float RatioOf(int gear) const;
    float ShiftTime() const { return shiftTime; }
    // 0 disengaged .. 1 engaged.
    float ClutchPosition() const { return clutch_; }
    // The throttle the engine got in the last step (cut while shifting, at the limiter, engine off).
    float Throttle() const { return throttle_; }
    // Mean angular speed of the driven wheels, rad/s: the speed of the differential's carrier.
    float DifferentialSpeed() const { return differentialSpeed_; }
    bool EngineRunning() const { return running_; }
    void StopEngine();
    float InitialMaxPower() const { return initialMaxPower_; }
    float InitialMaxTorque() const { return initialMaxTorque_; }
    // Engine torque available at an rpm, full throttle, N m.
    float TorqueAt(float rpm) const;

    // One physics step. throttle and clutchPedal 0..1 (pedal 1 opens the clutch); wheelSpeed the
    // mean driven wheel speed (rad/s, signed forward); forwardSpeed of the body (m/s, signed).
    // Returns the torque for all driven wheels together (N m, signed forward).
    float Step(float dt, float throttle, float brake, float clutchPedal, float wheelSpeed, float forwardSpeed,
               float roadSpeed);
    // Inertia of the engine as the wheels feel it while the clutch holds (kg m^2).
    float ReflectedInertia() const;
    // With automaticReverse in reverse the brake pedal is the throttle; this tells the dynamics.
    bool BrakeDrives() const { return automaticReverse && gear_ == 0; }

private:
    int StartingGear() const;
    void BeginGearChange(int gear);
    void UpdateStarter(float dt);
    void ShiftAutomatically(float dt, float wheelSpeed, float forwardSpeed, float throttle, float brake);
    int ChooseForwardGear(float wheelSpeed, int from, int step) const;
    float WheelRpm(int gear, float wheelSpeed) const;
    float UpshiftRpm() const;
    float DownshiftRpm() const;

    int gear_ = 1;
    float rpm_ = 0;
    float roadSpeed_ = 0;
    float clutch_ = 0;
    float throttle_ = 0;
    float differentialSpeed_ = 0;
    float shiftLeft_ = 0;
    float sinceShift_ = 0;
    float crankTime_ = 0;
    float reverseHold_ = 0;
    bool running_ = true;
    float initialMaxPower_ = 0;
    float initialMaxTorque_ = 0;
    bool started_ = false;
};
