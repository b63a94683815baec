#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class Drivetrain;
class PhysicsWorld;
class RigidBody;
class SkidMarks;
class SurfaceTable;
class VehicleControllerBase;
class VehicleWheel;
struct WheelStepContext;

// The body dynamics of a vehicle (truck or trailer), beside its RigidBody. Every physics step it
// applies the controller's latest input, steps the drivetrain, casts the wheels and puts their
// suspension and tyre forces, rolling resistance and air drag on the body. A trailer joined to a
// truck (a joint on either) brakes with the truck.
//
// The body may be made kinematic, teleported or have its velocity set between steps: the wheels
// keep no state that such a jump could upset.
class VehicleDynamics : public Component {
public:
    float dragArea = 6.0f; // drag coefficient times frontal area, m^2
    float airDensity = 1.225f;
    // Layers the wheels stand on.
    uint32_t groundLayers = 0xFFFFFFFFu;
    // When set, the body's centre of mass is placed here (object frame) at start.
    bool overrideCenterOfMass = false;
    Vector3 centerOfMass;
    // Where slipping tyres leave their marks; none draws none.
    Ref<SkidMarks> skidMarks;
    float skidSlipThreshold = 2.0f; // m/s of sliding before a mark

    VehicleDynamics();
    ~VehicleDynamics() override;

    void OnStart() override;
    void OnDisable() override;
    void OnPhysicsStep() override;

    // Body speed, m/s, a magnitude; and along the vehicle's heading, signed.
    float Speed() const { return speed_; }
    float ForwardSpeed() const { return forwardSpeed_; }
    int WheelCount() const { return static_cast<int>(wheels_.size()); }
    VehicleWheel* Wheel(int index) const;
    // Takes the wheels on this object and below afresh (after adding or moving wheels).
    void RefreshWheels();
    RigidBody* Body() const { return body_.Get(); }

    // A towing vehicle's brakes for this trailer, passed on each step.
    void SetTowInput(float brake, float handbrake, bool abs);

private:
    struct Inputs {
        float throttle = 0, brake = 0, handbrake = 0, steering = 0, clutch = 0;
        bool abs = false;
    };
    Inputs GatherInputs(float dt);
    void PassBrakesToTrailer(const Inputs& inputs);
    void TakeBrakesFromTower(Inputs& inputs);
    float StepDrivetrain(const Inputs& inputs, float dt, int& drivenCount);
    WheelStepContext StepContext(const RigidBody& body, float dt) const;
    // Casts every wheel; returns how much more than its share each braked wheel must hold.
    float ProbeWheels(const WheelStepContext& step, const Inputs& inputs);
    static bool Braked(const VehicleWheel& wheel, const Inputs& inputs);
    void PushWheels(const WheelStepContext& step, const Inputs& inputs, float driveTorque, int drivenCount,
                    float holdScale, btRigidBody& bullet);
    void FollowWithoutForces(const WheelStepContext& step);
    // Game code may set the body's velocity between steps (a speed limiter along the body's own
    // heading, say); the part of such a change along the suspension would drive the body into
    // its springs, nose first, every frame. It is dropped.
    void KeepOutsideVelocityOffTheSprings();

    class StepWatcher;
    std::unique_ptr<StepWatcher> watcher_;
    PhysicsWorld* watchedWorld_ = nullptr;

    Ref<RigidBody> body_;
    Ref<VehicleControllerBase> controller_;
    Ref<Drivetrain> drivetrain_;
    Ref<SurfaceTable> surfaces_;
    std::vector<Ref<VehicleWheel>> wheels_;
    float speed_ = 0;
    float forwardSpeed_ = 0;
    float towBrake_ = 0;
    float towHandbrake_ = 0;
    bool towAbs_ = false;
    bool towed_ = false;
    bool started_ = false;
};
