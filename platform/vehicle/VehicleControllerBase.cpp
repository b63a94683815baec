/*
 * Carries driver input from rendered frames to physics steps. OnFrame stores the latest answer and
 * remembers a gear request; ApplyInput then clamps the pedals, ramps the steering and hands the
 * gear to the drivetrain. A frame may be followed by several physics steps or none.
 */
#include "platform/vehicle/VehicleControllerBase.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/MathUtil.h"
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(VehicleControllerBase, FIELD(steeringRampTime), FIELD(steeringReleaseTime), FIELD(maxSteerAngle),
                   FIELD(absEnabled))

Drivetrain* VehicleControllerBase::FindDrivetrain() const { return Owner().GetComponent<Drivetrain>(); }

// Leaves the gear alone, so it keeps the current gear it came in with: no change.
void VehicleControllerBase::GetInput(float& throttleInput, float& brakeInput, float& steerInput,
                                     float& handbrakeInput, float& clutchInput, bool& startEngineInput, int&)
{
    throttleInput = brakeInput = steerInput = handbrakeInput = clutchInput = 0;
    startEngineInput = false;
}

void VehicleControllerBase::OnFrame()
{
    Drivetrain* drivetrain = FindDrivetrain();
    const int currentGear = drivetrain ? drivetrain->Gear() : 1;
    DriverInput answer;
    answer.targetGear = currentGear;
    GetInput(answer.throttle, answer.brake, answer.steering, answer.handbrake, answer.clutch, answer.startEngine,
             answer.targetGear);
    input_ = answer;
    // A request waits for the next physics step; a later "no change" does not cancel it.
    if (answer.targetGear != currentGear) pendingGear_ = answer.targetGear;
    // Only ever raises the request; the drivetrain clears it.
    if (drivetrain && answer.startEngine) drivetrain->startEngine = true;
}

void VehicleControllerBase::RampSteering(float target, float dt)
{
    // Moving further out on the same side, or off centre, uses the ramp time; easing back or
    // crossing the centre uses the release time.
    const bool outward = std::abs(target) > std::abs(steering_) && target * steering_ >= 0;
    const float time = outward ? steeringRampTime : steeringReleaseTime;
    if (time <= 0) {
        steering_ = target;
        return;
    }
    // With a time of 0.5 s and a dt of 0.02 the steering moves 0.04 per step, 25 steps to full
    // lock.
    const float step = dt / time;
    steering_ = std::abs(target - steering_) <= step ? target : steering_ + (target > steering_ ? step : -step);
}

void VehicleControllerBase::ApplyInput(float dt)
{
    RampSteering(std::clamp(input_.steering, -1.0f, 1.0f), dt);
    throttle_ = Math::Clamp01(input_.throttle);
    brake_ = Math::Clamp01(input_.brake);
    handbrake_ = Math::Clamp01(input_.handbrake);
    clutch_ = Math::Clamp01(input_.clutch);
    if (pendingGear_) {
        // Carried out once, and only between gear changes; a request made during one is dropped.
        if (Drivetrain* drivetrain = FindDrivetrain(); drivetrain && !drivetrain->IsShifting()) {
            drivetrain->ShiftTo(*pendingGear_);
        }
        pendingGear_.reset();
    }
}
