/*
 * Moves a wheeled body by one physics step: gathers the inputs, steps the drivetrain, probes the
 * ground under the wheels and applies their summed forces and the air drag to the Bullet body.
 * OnPhysicsStep sets the order. Body speeds come first because the drivetrain and the drag read
 * them, and all wheels are probed before any pushes because the brake hold depends on the load of
 * them all. A vehicle without a controller gets its brakes from the one that tows it.
 */
#include "platform/vehicle/VehicleDynamics.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/SkidMarks.h"
#include "platform/vehicle/SurfaceTable.h"
#include "platform/vehicle/VehicleControllerBase.h"
#include "platform/vehicle/VehicleWheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(VehicleDynamics, FIELD(dragArea), FIELD(airDensity), FIELD(groundLayers),
                   FIELD(overrideCenterOfMass), FIELD(centerOfMass), FIELD(skidMarks), FIELD(skidSlipThreshold))

// Sees the body's velocity as each Bullet step leaves it, so the next step can tell what game
// code changed in between.
class VehicleDynamics::StepWatcher : public btActionInterface {
public:
    explicit StepWatcher(RigidBody& body) : body(&body), bullet(body.BulletBody()) {}
    void updateAction(btCollisionWorld*, btScalar) override
    {
        // The body may have gone (or been rebuilt) since; a handle, never a dangling pointer.
        RigidBody* alive = body.Get();
        // Comparing the pointers first means a replaced Bullet body is never read through the old
        // one; settled then keeps its last value until a new watcher is made.
        if (alive && alive->BulletBody() == bullet) settled = FromBullet(bullet->getLinearVelocity());
    }
    void debugDraw(btIDebugDraw*) override {}

    Ref<RigidBody> body;
    const btRigidBody* bullet;
    Vector3 settled;
};

// Constructor and destructor are defined here, where StepWatcher is a complete type, as its smart
// pointer needs to delete it.
VehicleDynamics::VehicleDynamics() = default;
VehicleDynamics::~VehicleDynamics() = default;

// Bullet holds a bare pointer to the watcher, so it must be removed from the world before it is
// destroyed. The world may be gone by now or be another one; only the world it was added to is
// touched.
void VehicleDynamics::OnDisable()
{
    if (watcher_ && watchedWorld_ && Engine::Current().FindModule<PhysicsWorld>() == watchedWorld_)
        watchedWorld_->Bullet().removeAction(watcher_.get());
    watcher_.reset();
    watchedWorld_ = nullptr;
}

// Compares the body's velocity with the one the last Bullet step left and takes back the part of
// the difference that points along the vehicle's up axis. It must run before StepContext, which
// copies the velocity for the wheels.
void VehicleDynamics::KeepOutsideVelocityOffTheSprings()
{
    RigidBody* body = body_.Get();
    btRigidBody* bullet = body ? body->BulletBody() : nullptr;
    if (!bullet) return;
    // On the first step, or after the Bullet body was rebuilt, there is nothing to compare with: a
    // new watcher starts from the present velocity and no correction is made.
    if (!watcher_ || watcher_->bullet != bullet) {
        OnDisable();
        watchedWorld_ = &Engine::Current().Module<PhysicsWorld>();
        watcher_ = std::make_unique<StepWatcher>(*body);
        watcher_->settled = FromBullet(bullet->getLinearVelocity());
        watchedWorld_->Bullet().addAction(watcher_.get());
        return;
    }
    const Vector3 now = FromBullet(bullet->getLinearVelocity());
    const Vector3 change = now - watcher_->settled;
    // Differences under 0.0001 m/s count as none.
    if (change.SqrMagnitude() < 1e-8f) return;
    const Vector3 up = transform().Up();
    // Only the part along up is removed: a change of 2 m/s forward and 0.3 m/s up keeps the 2 and
    // loses the 0.3.
    bullet->setLinearVelocity(ToBullet(now - up * Vector3::Dot(change, up)));
}

void VehicleDynamics::OnStart()
{
    // OnPhysicsStep calls this each time, so the search for components runs once. One added later
    // is not picked up; for wheels, call RefreshWheels.
    if (started_) return;
    started_ = true;
    body_ = Owner().GetComponent<RigidBody>();
    controller_ = Owner().GetComponent<VehicleControllerBase>();
    drivetrain_ = Owner().GetComponent<Drivetrain>();
    surfaces_ = Owner().GetComponent<SurfaceTable>();
    if (RigidBody* body = body_.Get(); body && overrideCenterOfMass) body->SetCenterOfMass(centerOfMass);
    RefreshWheels();
}

// Rebuilds the list from the wheels now below this object and records where each sits. Call it
// again after adding, removing or moving wheels.
void VehicleDynamics::RefreshWheels()
{
    wheels_.clear();
    const Vector3 position = transform().Position();
    const Quaternion toLocal = transform().Rotation().Inverse();
    for (VehicleWheel* wheel : Owner().GetComponentsInChildren<VehicleWheel>()) {
        // The world offset is turned into the body's axes but not scaled, so the mount keeps world
        // lengths.
        wheel->SetMount(toLocal * (wheel->transform().Position() - position));
        wheels_.emplace_back(wheel);
    }
}

// Null for an index out of range, and also when the wheel itself has gone since the list was
// built.
VehicleWheel* VehicleDynamics::Wheel(int index) const
{
    if (index < 0 || index >= WheelCount()) return nullptr;
    return wheels_[static_cast<size_t>(index)].Get();
}

// Holds for one step of this vehicle: TakeBrakesFromTower uses it up, so the tower has to send it
// anew each step.
void VehicleDynamics::SetTowInput(float brake, float handbrake, bool abs)
{
    towBrake_ = brake;
    towHandbrake_ = handbrake;
    towAbs_ = abs;
    towed_ = true;
}

VehicleDynamics::Inputs VehicleDynamics::GatherInputs(float dt)
{
    Inputs inputs;
    if (VehicleControllerBase* controller = controller_.Get()) {
        // Must come before the getters below, which return what it has just ramped and clamped. It
        // also starts a requested gear change, so the drivetrain step that follows already sees
        // it.
        controller->ApplyInput(dt);
        inputs.throttle = controller->AppliedThrottle();
        inputs.brake = controller->AppliedBrake();
        inputs.handbrake = controller->AppliedHandbrake();
        // From -1..1 to degrees; each wheel later multiplies this by its own steerFactor.
        inputs.steering = controller->AppliedSteering() * controller->maxSteerAngle;
        inputs.clutch = controller->AppliedClutch();
        inputs.abs = controller->absEnabled;
        Drivetrain* drivetrain = drivetrain_.Get();
        if (drivetrain && drivetrain->BrakeDrives()) std::swap(inputs.throttle, inputs.brake);
    } else {
        TakeBrakesFromTower(inputs);
    }
    return inputs;
}

void VehicleDynamics::TakeBrakesFromTower(Inputs& inputs)
{
    // Values sent by the tower win over the joint search below.
    if (towed_) {
        inputs.brake = towBrake_;
        inputs.handbrake = towHandbrake_;
        inputs.abs = towAbs_;
        towed_ = false;
        return;
    }
    // A trailer holding the joint itself: brake with whatever drives the body it hangs on.
    Joint* joint = Owner().GetComponent<Joint>();
    RigidBody* tower = joint ? joint->connectedBody.Get() : nullptr;
    VehicleControllerBase* controller = tower ? tower->Owner().GetComponent<VehicleControllerBase>() : nullptr;
    // With no tower to ask, the inputs keep the values they came with.
    if (!controller) return;
    inputs.brake = controller->AppliedBrake();
    inputs.handbrake = controller->AppliedHandbrake();
    inputs.abs = controller->absEnabled;
}

// For a tower that holds the joint. Only a vehicle with a controller passes brakes on, so a
// trailer holding the joint does not send its own back to the tower.
void VehicleDynamics::PassBrakesToTrailer(const Inputs& inputs)
{
    if (!controller_) return;
    Joint* joint = Owner().GetComponent<Joint>();
    RigidBody* towed = joint ? joint->connectedBody.Get() : nullptr;
    if (VehicleDynamics* trailer = towed ? towed->Owner().GetComponent<VehicleDynamics>() : nullptr)
        trailer->SetTowInput(inputs.brake, inputs.handbrake, inputs.abs);
}

// Feeds the drivetrain the mean speed of the driven wheels: 10 and 14 rad/s give 12. The count is
// set even without a drivetrain, and with no driven wheel the drivetrain still steps, at wheel
// speed 0. Needs speed_ and forwardSpeed_ of this step.
float VehicleDynamics::StepDrivetrain(const Inputs& inputs, float dt, int& drivenCount)
{
    drivenCount = 0;
    float wheelSpeed = 0;
    for (const Ref<VehicleWheel>& ref : wheels_) {
        const VehicleWheel* wheel = ref.Get();
        if (!wheel || !wheel->driven) continue;
        ++drivenCount;
        wheelSpeed += wheel->AngularVelocity();
    }
    Drivetrain* drivetrain = drivetrain_.Get();
    if (!drivetrain) return 0;
    if (drivenCount > 0) wheelSpeed /= static_cast<float>(drivenCount);
    return drivetrain->Step(dt, inputs.throttle, inputs.brake, inputs.clutch, wheelSpeed, forwardSpeed_, speed_);
}

// Gathers what all wheels share in this step, so each works from the same body state. The body
// must have a Bullet body, which OnPhysicsStep checks first.
WheelStepContext VehicleDynamics::StepContext(const RigidBody& body, float dt) const
{
    // The transform is the truth: game code may have moved it since the last step.
    const btRigidBody& bullet = *body.BulletBody();
    PhysicsWorld& world = Engine::Current().Module<PhysicsWorld>();
    WheelStepContext step;
    step.dt = dt;
    step.bodyPosition = transform().Position();
    step.bodyRotation = transform().Rotation();
    step.centerOfMass = step.bodyPosition + step.bodyRotation * body.CenterOfMass();
    step.linearVelocity = FromBullet(bullet.getLinearVelocity());
    step.angularVelocity = FromBullet(bullet.getAngularVelocity());
    // A body without gravity gets zero here, so ProbeWheels also asks for the held mass with g =
    // 0.
    step.gravity = body.useGravity ? world.Gravity() : Vector3::zero;
    step.world = &world.Bullet();
    return step;
}

// Probes each wheel and returns the factor by which braked wheels must hold more than their own
// share. If three axles hold 6 t each and two are braked, it is 18 / 12 = 1.5. With no wheel
// braked, or no load on the braked ones, it is 1.
float VehicleDynamics::ProbeWheels(const WheelStepContext& step, const Inputs& inputs)
{
    const float g = step.gravity.Magnitude();
    float heldByAll = 0, heldByBraked = 0;
    for (const Ref<VehicleWheel>& ref : wheels_) {
        VehicleWheel* wheel = ref.Get();
        if (!wheel) continue;
        wheel->Probe(step, body_.Get(), groundLayers);
        const float held = wheel->HeldMass(g);
        heldByAll += held;
        if (Braked(*wheel, inputs)) heldByBraked += held;
    }
    // The braked wheels hold the whole vehicle, not just their share, or a part-braked truck creeps.
    return heldByBraked > 0 ? heldByAll / heldByBraked : 1.0f;
}

// The foot brake acts on all wheels, the handbrake only on those marked for it.
bool VehicleDynamics::Braked(const VehicleWheel& wheel, const Inputs& inputs)
{
    return inputs.brake > 0 || (wheel.handbrake && inputs.handbrake > 0);
}

void VehicleDynamics::PushWheels(const WheelStepContext& step, const Inputs& inputs, float driveTorque,
                                 int drivenCount, float holdScale, btRigidBody& bullet)
{
    const Drivetrain* drivetrain = drivetrain_.Get();
    const SurfaceTable* surfaces = surfaces_.Get();
    SkidMarks* marks = skidMarks.Get();
    // At least 1, so a vehicle without driven wheels does not divide by zero. Torque and engine
    // inertia are split evenly: 4000 N m over four driven wheels is 1000 each.
    const float shares = static_cast<float>(std::max(drivenCount, 1));
    Vector3 force, torque;
    bool absActed = false;
    for (const Ref<VehicleWheel>& ref : wheels_) {
        VehicleWheel* wheel = ref.Get();
        if (!wheel) continue;
        VehicleWheel::Demand demand;
        if (wheel->driven) {
            demand.driveTorque = driveTorque / shares;
            // Read after the drivetrain has stepped, so it matches the clutch and gear that made
            // the torque.
            demand.reflectedInertia = drivetrain ? drivetrain->ReflectedInertia() / shares : 0;
        }
        demand.brake = inputs.brake;
        demand.handbrake = inputs.handbrake;
        demand.steerAngle = inputs.steering * wheel->steerFactor;
        demand.abs = inputs.abs;
        demand.holdScale = Braked(*wheel, inputs) ? holdScale : 1.0f;
        const std::string& material = wheel->GroundMaterialName();
        // A vehicle without its own table uses the built-in rows.
        const SurfaceGrip& surface = surfaces ? surfaces->GripOf(material) : SurfaceTable::DefaultGripOf(material);
        const WheelForce push = wheel->Forces(step, demand, surface, absActed);
        force += push.suspension + push.grip;
        // Suspension and grip act at different points, so each gets its own lever arm from the
        // centre of mass.
        torque += Vector3::Cross(push.point - step.centerOfMass, push.suspension) +
                  Vector3::Cross(push.gripPoint - step.centerOfMass, push.grip);
        wheel->LeaveMark(marks, skidSlipThreshold);
    }
    // Air drag, so a vehicle off the throttle slows as it should.
    force -= step.linearVelocity * (0.5f * airDensity * dragArea * speed_);
    // The torque was summed about the centre of mass, so the force has to be applied there too; at
    // another point it would add a turn of its own.
    bullet.applyCentralForce(ToBullet(force));
    bullet.applyTorque(ToBullet(torque));
    if (VehicleControllerBase* controller = controller_.Get()) controller->SetAbsEngaged(absActed);
}

// For a kinematic body, which forces cannot move: the wheels still probe the ground and follow the
// motion but push nothing.
void VehicleDynamics::FollowWithoutForces(const WheelStepContext& step)
{
    for (const Ref<VehicleWheel>& ref : wheels_) {
        if (VehicleWheel* wheel = ref.Get()) {
            wheel->Probe(step, body_.Get(), groundLayers);
            wheel->Follow(step);
        }
    }
}

void VehicleDynamics::OnPhysicsStep()
{
    OnStart();
    RigidBody* body = body_.Get();
    btRigidBody* bullet = body ? body->BulletBody() : nullptr;
    const float dt = Clock::Delta();
    // Without a Bullet body there is nothing to push, and a dt of 0 would not advance anything.
    if (!bullet || dt <= 0) return;
    if (!body->isKinematic) KeepOutsideVelocityOffTheSprings();
    const WheelStepContext step = StepContext(*body, dt);
    speed_ = step.linearVelocity.Magnitude();
    forwardSpeed_ = Vector3::Dot(step.linearVelocity, step.bodyRotation * Vector3::forward);

    // Inputs and drivetrain run before the kinematic and sleep checks, so the engine, gear changes
    // and a trailer's brakes keep working on a body that is held or asleep.
    const Inputs inputs = GatherInputs(dt);
    PassBrakesToTrailer(inputs);
    int drivenCount = 0;
    const float driveTorque = StepDrivetrain(inputs, dt, drivenCount);
    if (body->isKinematic) {
        FollowWithoutForces(step);
        return;
    }
    // A body at rest that nobody drives may sleep; the wheels would only wake it.
    if (body->IsSleeping()) {
        // This is the throttle after the swap in GatherInputs, so in automatic reverse the brake
        // pedal wakes the body.
        if (inputs.throttle < 0.01f) return;
        body->WakeUp();
    }
    const float holdScale = ProbeWheels(step, inputs);
    PushWheels(step, inputs, driveTorque, drivenCount, holdScale, *bullet);
}
