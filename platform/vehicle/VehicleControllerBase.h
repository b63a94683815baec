#pragma once

#include "platform/engine/Component.h"

#include <optional>

class Drivetrain;

// The driver's answer to one per-frame request.
struct DriverInput {
    float throttle = 0;
    float brake = 0;
    float steering = 0; // -1 full left .. 1 full right
    float handbrake = 0;
    float clutch = 0; // pedal: 1 opens the clutch
    bool startEngine = false;
    int targetGear = 1;
};

// Base of a vehicle's controller. Once per rendered frame (in the frame step, never in a physics
// step) it asks GetInput for the driver's seven values; the vehicle's dynamics applies the latest
// answer in every physics step until the next frame. A target gear equal to the current gear
// means no change; a different one is carried out once, in the next physics step, unless a gear
// change is under way then.
class VehicleControllerBase : public Component {
public:
    // Seconds for the applied steering to go from centre to full lock, and back to centre on
    // release; 0 applies the answer as it comes.
    float steeringRampTime = 0;
    float steeringReleaseTime = 0;
    float maxSteerAngle = 35.0f; // degrees, at the wheels with steerFactor 1
    bool absEnabled = true;

    void OnFrame() override;

    // Applied inputs of the last physics step, after ramping and clamping.
    float AppliedSteering() const { return steering_; }
    float AppliedBrake() const { return brake_; }
    float AppliedThrottle() const { return throttle_; }
    float AppliedHandbrake() const { return handbrake_; }
    float AppliedClutch() const { return clutch_; }
    // Some wheel's brake was eased off by the anti-lock system in the last physics step.
    bool AbsEngaged() const { return absEngaged_; }
    const DriverInput& LatestInput() const { return input_; }
    Drivetrain* FindDrivetrain() const;

protected:
    // The subclass's answer; targetGear comes in holding the current gear. The base answers
    // "no input".
    virtual void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                          float& clutchInput, bool& startEngineInput, int& targetGear);

private:
    friend class VehicleDynamics;
    // The vehicle's dynamics, once per physics step.
    void ApplyInput(float dt);
    void SetAbsEngaged(bool engaged) { absEngaged_ = engaged; }
    void RampSteering(float target, float dt);

    DriverInput input_;
    std::optional<int> pendingGear_;
    float steering_ = 0;
    float brake_ = 0;
    float throttle_ = 0;
    float handbrake_ = 0;
    float clutch_ = 0;
    bool absEngaged_ = false;
};
