#include "truck/VehicleController.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/Drivetrain.h"
#include "truck/Vehicle.h"

#include <algorithm>

REGISTER_COMPONENT_DERIVED(VehicleController, VehicleControllerBase, FIELD(vehicle), FIELD(vehicleSpeed), FIELD(gas),
                           FIELD(brakeValue), FIELD(handbrakeValue), FIELD(steer), FIELD(steerButton),
                           FIELD(changed_gear), FIELD(gear_to_change), FIELD(steerSensitivity), FIELD(drivingMode),
                           FIELD(mph), FIELD(manual), FIELD(speedlimiter))

namespace {
constexpr float KmhPerMetrePerSecond = 3.6f;
}

void VehicleController::OnCreate()
{
    RefreshSteeringMode();
    steerSensitivity = Level::GetSensitivity();
    mph = Level::GetSpeed();
    manual = Level::GetGear() == 1;
    if (Level::GetSpeedLimiter() == 0) speedlimiter = false;
}

void VehicleController::RefreshSteeringMode()
{
    drivingMode = Level::GetDrivingMode();
    if (drivingMode == 1) {
        // The arrows are all or nothing: the ramp makes them steer like a wheel. The release
        // time stays the template's.
        steeringRampTime = ButtonSteeringRampTime;
        return;
    }
    steeringRampTime = 0;
    steeringReleaseTime = 0;
}

int VehicleController::CurrentGear() const
{
    const Drivetrain* drivetrain = FindDrivetrain();
    return drivetrain ? drivetrain->Gear() : NeutralGear;
}

void VehicleController::ManualUp()
{
    const Drivetrain* drivetrain = FindDrivetrain();
    const int gear = CurrentGear();
    if (drivetrain && drivetrain->GearCount() > gear + 1) RequestGear(gear + 1);
}

void VehicleController::ManualDown()
{
    const int gear = CurrentGear();
    if (FindDrivetrain() && gear - 1 >= ReverseGear) RequestGear(gear - 1);
}

bool VehicleController::EngineOn() const
{
    const Vehicle* truck = vehicle.Get();
    const MainGameplay* main = truck ? truck->main.Get() : nullptr;
    return main && main->engine_on;
}

bool VehicleController::CruiseControlOn() const
{
    const Vehicle* truck = vehicle.Get();
    return truck && truck->cruiseControl;
}

float VehicleController::LastKmh() const { return mph == 1 ? vehicleSpeed / MphPerKmh : vehicleSpeed; }

float VehicleController::Steering() const
{
    switch (drivingMode) {
    case 0: {
        // Less tilt steering the faster the truck goes, and none from the fade speed on: past
        // it the factor would turn negative and steer the other way.
        const float fade = std::max(0.0f, 1.0f - vehicleSpeed / TiltFadeSpeed);
        return Input::Acceleration().x * steerSensitivity * fade;
    }
    case 1:
        return steerButton;
    default:
        return steer;
    }
}

void VehicleController::HoldAtLimiterSpeed()
{
    RigidBody* body = Owner().GetComponent<RigidBody>();
    if (!body) return;
    const Vector3 velocity = body->Velocity();
    if (velocity.SqrMagnitude() > 0) body->SetVelocity(velocity.Normalized() * LimiterSpeed);
}

float VehicleController::Throttle()
{
    if (!EngineOn()) return 0;
    if (CruiseControlOn()) return LimitedThrottle;
    // The limit is a road speed: tested in km/h so that a miles-per-hour player is held at the
    // same 90 km/h instead of reaching a shown 90 mph and being thrown back.
    if (speedlimiter && gas > 0 && LastKmh() >= LimiterKmh) {
        HoldAtLimiterSpeed();
        return LimitedThrottle;
    }
    return gas;
}

void VehicleController::GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                                 float& clutchInput, bool& startEngineInput, int& targetGear)
{
    // The drive's own start and stop switch the engine, never this answer.
    clutchInput = 0;
    startEngineInput = false;
    steerInput = Steering();
    throttleInput = Throttle();
    brakeInput = brakeValue;
    handbrakeInput = handbrakeValue;

    targetGear = CurrentGear();
    if (!changed_gear) {
        targetGear = gear_to_change;
        changed_gear = true;
    }

    // Paused, the shown speed stays as it was, in the player's unit.
    const bool paused = MainGameplay::paused;
    const Drivetrain* drivetrain = FindDrivetrain();
    if (!paused) vehicleSpeed = (drivetrain ? drivetrain->RoadSpeed() : 0.0f) * KmhPerMetrePerSecond;
    const float kmh = paused ? LastKmh() : vehicleSpeed;
    // An automatic truck standing still pulls away in first, unless the driver last chose reverse.
    if (!manual && kmh < PullAwayKmh && gas > PullAwayGas && targetGear != FirstGear &&
        gear_to_change != ReverseGear && !CruiseControlOn())
        targetGear = FirstGear;
    if (!paused && mph == 1) vehicleSpeed *= MphPerKmh;
}
