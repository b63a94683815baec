/*
 * Turns one raycast per wheel into suspension load, tyre force and spin, with the ground's own
 * motion taken into account. Probe comes first in a step, because it finds the contact and the
 * load that the rest reads. After it, either Forces works out drive, braking, cornering, sliding
 * and wheelspin within the grip that load allows, or Follow just rolls the wheel along. LeaveMark
 * and OnLateFrame then use the stored slip, contact and pose. Spin, wheelspin state and the last
 * skid mark carry over from step to step, while contact and load are found afresh by each Probe.
 */
#include "platform/vehicle/VehicleWheel.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/GroundMaterial.h"
#include "platform/vehicle/SkidMarks.h"
#include "platform/vehicle/SurfaceTable.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(VehicleWheel, FIELD(radius), FIELD(mass), FIELD(suspensionTravel), FIELD(springRate),
                   FIELD(damperRate), FIELD(steerFactor), FIELD(driven), FIELD(brakeTorque), FIELD(handbrake),
                   FIELD(handbrakeTorque), FIELD(grip), FIELD(width), FIELD(visual))

namespace {

// Below this speed (m/s) slip angles are measured against it, so a tyre at rest stays calm.
constexpr float LowSpeed = 3.0f;
// Slip angle (radians) at which a truck tyre gives its whole grip sideways.
constexpr float PeakSlipAngle = 0.15f;
// Share of the grip that holds a standing wheel against sliding sideways.
constexpr float StandingHold = 0.8f;
// Share of the grip left once a tyre slides, both for a locked wheel and for one spinning under
// drive.
constexpr float SlidingGrip = 0.8f;
// Used twice under ABS: the brake force is held to this share of the grip, and the tread is taken
// to turn at this share of the ground speed.
constexpr float AbsGrip = 0.9f;
// Multiplies both the spring and the damper rate for the part of the load beyond full travel.
constexpr float BumpStopFactor = 10.0f;
// Share of a standing contact's velocity the hold takes away per step. Each wheel also turns the
// body, so taking it all away overshoots and a parked truck rocks; half of it settles at once.
constexpr float HoldGain = 0.5f;

// The nearest solid ground under a wheel: skips its own vehicle, triggers and masked layers.
class WheelRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    WheelRay(const btVector3& from, const btVector3& to, const RigidBody* self, uint32_t layers)
        : ClosestRayResultCallback(from, to), self_(self), layers_(layers)
    {
    }

    // Runs before the exact shape test, so the vehicle's own body and triggers can't stop the ray
    // short of the road.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->hasContactResponse() && PhysicsWorld::BodyOf(*object) != self_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Shapes without parts give no local shape info, so -1 stands for "no child".
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(*result.m_collisionObject, child);
        // Returning the unchanged fraction drops this hit without shortening the ray, so ground
        // behind a masked collider can still be found.
        if (!collider || (layers_ & (1u << (static_cast<uint32_t>(collider->Owner().layer) & 31u))) == 0)
            return m_closestHitFraction;
        hit = collider;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    Collider* hit = nullptr;

private:
    const RigidBody* self_;
    uint32_t layers_;
};

// A static string, so that GroundMaterialName can return a reference that outlives the call.
const std::string& NoMaterial()
{
    static const std::string none;
    return none;
}

// Static and kinematic bodies have zero inverse mass and give null here: they take no push back,
// and their motion is not subtracted from the wheel's.
btRigidBody* MovingBody(const btCollisionObject* object)
{
    if (!object) return nullptr; // a wheel in the air (upcast reads through its argument)
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(object));
    return body && body->getInvMass() > 0 ? body : nullptr;
}

} // namespace

const std::string& VehicleWheel::GroundMaterialName() const
{
    if (!grounded_) return NoMaterial();
    GroundMaterial* material = groundMaterial_.Get();
    return material ? material->material : NoMaterial();
}

Collider* VehicleWheel::GroundCollider() const { return grounded_ ? groundCollider_.Get() : nullptr; }

// Runs each step, so the search up the parents is done just when the collider changes. A
// GroundMaterial added above the same collider later is not noticed until the wheel has touched
// something else or left the ground.
void VehicleWheel::FindMaterial(Collider* collider)
{
    if (groundCollider_.Get() == collider) return;
    groundCollider_ = collider;
    groundMaterial_ = collider ? collider->Owner().GetComponentInParent<GroundMaterial>() : nullptr;
}

// Velocity of a body point relative to what the wheel stands on, so a truck parked on a moving
// trailer bed counts as standing still.
Vector3 VehicleWheel::PointVelocity(const WheelStepContext& step, Vector3 point) const
{
    Vector3 velocity = step.linearVelocity + Vector3::Cross(step.angularVelocity, point - step.centerOfMass);
    if (btRigidBody* ground = MovingBody(groundObject_)) {
        velocity -= FromBullet(ground->getVelocityInLocalPoint(ToBullet(point) - ground->getCenterOfMassPosition()));
    }
    return velocity;
}

void VehicleWheel::Probe(const WheelStepContext& step, const RigidBody* self, uint32_t groundLayers)
{
    worldRotation_ = step.bodyRotation;
    suspensionUp_ = step.bodyRotation * Vector3::up;
    const Vector3 extended = step.bodyPosition + step.bodyRotation * mount_;
    // The ray starts at the wheel centre's highest position, full travel above the mount, and
    // reaches the tyre's lowest point at full extension. With the default sizes it is 0.3 + 0.52 =
    // 0.82 m long. A hit at 0.72 m means 0.1 m of compression, and the centre sits 0.2 m below the
    // start.
    const Vector3 origin = extended + suspensionUp_ * suspensionTravel;
    const float length = suspensionTravel + radius;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin - suspensionUp_ * length);
    WheelRay ray(from, to, self, groundLayers);
    step.world->rayTest(from, to, ray);
    // Faces more than about 84 degrees off the suspension axis, such as walls and undersides,
    // don't carry the wheel.
    grounded_ = ray.hasHit() && ray.hit && ray.m_hitNormalWorld.dot(ToBullet(suspensionUp_)) > 0.1f;
    rimScraping_ = false;
    if (!grounded_) {
        FindMaterial(nullptr);
        groundObject_ = nullptr;
        compression_ = 0;
        load_ = 0;
        // With nothing underneath, the wheel hangs at full extension. The contact point and normal
        // keep their old values, so they mean something just while grounded_ is true.
        worldCenter_ = extended;
        return;
    }
    FindMaterial(ray.hit);
    groundObject_ = ray.m_collisionObject;
    const float distance = ray.m_closestHitFraction * length;
    contactPoint_ = FromBullet(ray.m_hitPointWorld);
    contactNormal_ = FromBullet(ray.m_hitNormalWorld).Normalized();
    compression_ = suspensionTravel + radius - distance;
    worldCenter_ = origin - suspensionUp_ * std::max(distance - radius, 0.0f);

    const Vector3 velocity = PointVelocity(step, contactPoint_);
    const float closing = -Vector3::Dot(velocity, suspensionUp_);
    // The spring term stops growing at full travel, and the bump stop below adds the rest. With
    // the default rates and no closing speed, 0.32 m of compression gives 90000 N from the spring
    // and 10 * 300000 * 0.02 = 60000 N from the stop.
    float spring = springRate * std::min(compression_, suspensionTravel) + damperRate * closing;
    if (compression_ > suspensionTravel) {
        // Bottomed out: the bump stop takes over, much stiffer, and the rim knocks on the road.
        spring += BumpStopFactor * (springRate * (compression_ - suspensionTravel) + damperRate * closing);
        // The limit is a squared speed: 0.5 m/s relative to the ground.
        rimScraping_ = velocity.SqrMagnitude() > 0.25f;
    }
    // Never negative, since the ground can't pull a rebounding wheel down. The upper bound, 360000
    // N with the defaults, keeps a hard landing from throwing the body back up.
    load_ = std::clamp(spring, 0.0f, springRate * suspensionTravel * 4.0f);
}

// A load of 30000 N at 9.81 m/s^2 holds up about 3060 kg. Without gravity it is zero, and so are
// the holding forces built on it.
float VehicleWheel::HeldMass(float gravity) const { return gravity > 0 ? load_ / gravity : 0.0f; }

void VehicleWheel::SpinInTheAir(const WheelStepContext& step, const Demand& demand, float inertia)
{
    // In the air the wheel spins on under the drive and the brakes stop it.
    angularVelocity_ += demand.driveTorque / inertia * step.dt;
    if (demand.brake > 0 || (handbrake && demand.handbrake > 0)) angularVelocity_ = 0;
    // Wrapped to one turn so that the angle doesn't lose float precision over a long drive.
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * step.dt * Math::Rad2Deg, 360.0f);
    slipVelocity_ = longitudinalSlip_ = lateralSlip_ = 0;
    spinning_ = false;
    locked_ = false;
    lastMark_ = 0;
}

// Needs heading_ for this step, so Forces sets it first. The axes lie in the ground plane, which
// lets gravityAlong and gravityAcross carry the slope's pull.
VehicleWheel::Patch VehicleWheel::PatchOf(const WheelStepContext& step, const SurfaceGrip& surface) const
{
    Patch patch;
    patch.forward = Vector3::ProjectOnPlane(heading_, contactNormal_).Normalized();
    patch.side = Vector3::Cross(contactNormal_, patch.forward);
    const Vector3 velocity = PointVelocity(step, contactPoint_);
    patch.along = Vector3::Dot(velocity, patch.forward);
    patch.across = Vector3::Dot(velocity, patch.side);
    patch.gravityAlong = Vector3::Dot(step.gravity, patch.forward);
    patch.gravityAcross = Vector3::Dot(step.gravity, patch.side);
    patch.held = HeldMass(step.gravity.Magnitude());
    patch.gripLimit = grip * surface.grip * load_;
    // Fades out with forward speed: 0.8 at rest, 0.4 at 1.5 m/s and 0 from 3 m/s up.
    patch.standing = StandingHold * Math::Clamp01(1.0f - std::abs(patch.along) / LowSpeed);
    return patch;
}

float VehicleWheel::DriveAndBrake(const Patch& patch, const Demand& demand, const SurfaceGrip& surface, float dt,
                                  bool& absUsed)
{
    // The drive, then whatever brakes and rolling resistance can do to bring the contact to rest
    // this step (gravity included), never more: no jitter, no creep.
    const float drive = demand.driveTorque / radius;
    float brakeForce = demand.brake * brakeTorque / radius;
    if (handbrake) brakeForce += demand.handbrake * handbrakeTorque / radius;
    // Below 0.5 m/s the wheel is not called locked, and the hold brings it to rest instead. With
    // the defaults, full brake gives 15000 / 0.52 = about 28800 N, so at a grip limit of 25000 N
    // the wheel locks, or ABS cuts the force to 22500 N.
    const bool wouldLock = brakeForce > patch.gripLimit && std::abs(patch.along) > 0.5f;
    absUsed = wouldLock && demand.abs;
    if (absUsed) brakeForce = AbsGrip * patch.gripLimit;
    locked_ = wouldLock && !absUsed;
    const float resist = brakeForce + surface.rollingResistance * load_;
    // The resistance moves the force from the drive towards the hold, by at most resist. With 5000
    // N of drive, a hold of -2000 N and 3000 N of resistance, the result is 2000 N. With 10000 N
    // of resistance the hold is reached and the result is -2000 N.
    return drive + std::clamp(HoldAlong(patch, demand, dt) - drive, -resist, resist);
}

// The force that takes away half the contact's speed in one step and cancels gravity along the
// slope. On the flat, 3000 kg at 0.1 m/s with a 0.02 s step needs 7500 N. holdScale raises it
// where braked wheels also hold for unbraked ones.
float VehicleWheel::HoldAlong(const Patch& patch, const Demand& demand, float dt) const
{
    return -patch.held * demand.holdScale * (HoldGain * patch.along / dt + patch.gravityAlong);
}

// As HoldAlong but without holdScale, since sideways each wheel holds its own share whether it is
// braked or not.
float VehicleWheel::HoldAcross(const Patch& patch, float dt) const
{
    return -patch.held * (HoldGain * patch.across / dt + patch.gravityAcross);
}

float VehicleWheel::Corner(const Patch& patch, float dt, bool& sliding) const
{
    // A linear tyre up to its peak slip angle; at walking pace it also holds still.
    const float slipAngle = std::atan2(patch.across, std::max(std::abs(patch.along), LowSpeed));
    // The slip angle sets how much grip may be used, not the force itself. At 10 m/s forward and
    // 0.75 m/s sideways the angle is about 0.075, which allows half the grip. At rest the angle is
    // near zero, and the standing share keeps the vehicle from creeping sideways.
    const float cap = patch.gripLimit * std::max(std::min(std::abs(slipAngle) / PeakSlipAngle, 1.0f), patch.standing);
    const float hold = HoldAcross(patch, dt);
    sliding = std::abs(hold) > cap && std::abs(slipAngle) > PeakSlipAngle;
    return std::clamp(hold, -cap, cap);
}

// Splits the kinetic friction by the direction of travel. With a grip limit of 10000 N, moving 3
// m/s along and 4 m/s across gives caps of 4800 N and 6400 N. Clamping the hold to these stops the
// slide without reversing it.
void VehicleWheel::Slide(const Patch& patch, const Demand& demand, float dt, float& along, float& across) const
{
    // A locked wheel slides: kinetic friction against the sliding, no steering.
    const float speed = std::max(std::hypot(patch.along, patch.across), 1e-3f);
    const float kinetic = SlidingGrip * patch.gripLimit;
    const float alongCap = kinetic * std::abs(patch.along) / speed;
    const float acrossCap = kinetic * std::abs(patch.across) / speed;
    along = std::clamp(HoldAlong(patch, demand, dt), -alongCap, alongCap);
    across = std::clamp(HoldAcross(patch, dt), -acrossCap, acrossCap);
}

float VehicleWheel::SpinUp(const Patch& patch, const Demand& demand, float inertia, float across, float dt,
                           float& along)
{
    // More drive than grip: the tread runs ahead of the ground until the drive eases.
    const float drive = demand.driveTorque / radius;
    // What cornering leaves of the grip: with a limit of 10000 N and 6000 N across, 8000 N remain.
    const float alongLimit = std::sqrt(std::max(patch.gripLimit * patch.gripLimit - across * across, 0.0f));
    // A spinning wheel stays in this state even after the drive drops below the limit, until its
    // tread has slowed to the ground's speed. Reads the spin of the previous step, so Forces must
    // update angularVelocity_ after this call.
    const bool stillSpinning = spinning_ && (angularVelocity_ * radius - patch.along) * drive > 0;
    if (!driven || locked_ || (!stillSpinning && std::abs(drive) <= alongLimit)) {
        spinning_ = false;
        return 0;
    }
    const float direction = Math::Sign(drive);
    const float start = stillSpinning ? angularVelocity_ : patch.along / radius;
    along = SlidingGrip * alongLimit * direction;
    // The drive that the sliding tyre can't pass on speeds the wheel up. Of 12000 N with an
    // alongLimit of 8000 N, 6400 N reach the ground and 5600 N go into the spin. Once the drive is
    // below 6400 N, the same line slows the wheel.
    const float omega = start + (drive - along) * radius / inertia * dt;
    const float tread = omega * radius - patch.along;
    spinning_ = tread * direction > 0.05f;
    if (spinning_) return tread;
    along = std::clamp(drive, -alongLimit, alongLimit);
    return 0;
}

// The order matters. DriveAndBrake sets locked_, which Slide and SpinUp read, and SpinUp needs the
// final sideways force to know what grip is left.
WheelForce VehicleWheel::Forces(const WheelStepContext& step, const Demand& demand, const SurfaceGrip& surface,
                                bool& absActed)
{
    steerAngle_ = demand.steerAngle;
    heading_ = step.bodyRotation * Quaternion::AngleAxis(steerAngle_, Vector3::up) * Vector3::forward;
    // The floor of 1 keeps the divisions by inertia finite for a tiny or massless wheel. The
    // default wheel alone has about 10.8 kg m^2.
    const float inertia = std::max(0.5f * mass * radius * radius + demand.reflectedInertia, 1.0f);
    if (!grounded_) {
        SpinInTheAir(step, demand, inertia);
        return {};
    }
    const float dt = step.dt;
    const Patch patch = PatchOf(step, surface);
    bool absUsed = false, slidingAcross = false;
    float along = DriveAndBrake(patch, demand, surface, dt, absUsed);
    float across = Corner(patch, dt, slidingAcross);
    if (locked_) Slide(patch, demand, dt, along, across);
    const float tread = SpinUp(patch, demand, inertia, across, dt, along);
    const float total = std::hypot(along, across);
    // Braking and cornering share one grip limit. 8000 N along and 6000 N across make 10000 N, so
    // with a limit of 5000 N both are halved and the direction is kept.
    if (total > patch.gripLimit && total > 0) {
        along *= patch.gripLimit / total;
        across *= patch.gripLimit / total;
    }

    // The spin follows from the state chosen above, and the slip from the spin. A locked wheel
    // slips by the whole ground speed, while an ABS-braked one at 20 m/s turns at 18 m/s and slips
    // by -2 m/s.
    if (locked_) angularVelocity_ = 0;
    else if (absUsed) angularVelocity_ = patch.along * AbsGrip / radius;
    else angularVelocity_ = (patch.along + tread) / radius;
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Math::Rad2Deg, 360.0f);
    longitudinalSlip_ = angularVelocity_ * radius - patch.along;
    // Sideways motion within the grip counts as no slip, so ordinary cornering leaves no marks.
    lateralSlip_ = locked_ || slidingAcross ? patch.across : 0.0f;
    slipVelocity_ = std::hypot(longitudinalSlip_, lateralSlip_);
    // Added to, not overwritten, so one flag can gather ABS use over several wheels.
    absActed = absActed || absUsed;

    WheelForce result;
    result.point = contactPoint_;
    result.suspension = contactNormal_ * load_;
    result.grip = patch.forward * along + patch.side * across;
    const float heightOfCentre = Vector3::Dot(step.centerOfMass - contactPoint_, suspensionUp_);
    // With the centre of mass 1.2 m above the contact, the grip acts 1.2 m up at rest, 0.6 m up at
    // 1.5 m/s and at the contact from 3 m/s, so body roll and pitch return smoothly with speed.
    result.gripPoint = contactPoint_ + suspensionUp_ * (heightOfCentre * patch.standing / StandingHold);
    PushBackOnTheGround(result);
    return result;
}

void VehicleWheel::PushBackOnTheGround(const WheelForce& force) const
{
    // Standing on another body (a trailer bed, a crate), the wheel pushes it as hard the other way.
    if (btRigidBody* ground = MovingBody(groundObject_)) {
        ground->applyForce(ToBullet(-(force.suspension + force.grip)),
                           ToBullet(contactPoint_) - ground->getCenterOfMassPosition());
        // Bullet doesn't move a sleeping body, so it is woken for the push to take effect.
        ground->activate();
    }
}

// Relies on this step's Probe for the contact. In the air the wheel keeps the spin it had.
void VehicleWheel::Follow(const WheelStepContext& step)
{
    const Vector3 velocity = PointVelocity(step, grounded_ ? contactPoint_ : worldCenter_);
    heading_ = step.bodyRotation * Vector3::forward;
    angularVelocity_ = grounded_ ? Vector3::Dot(velocity, heading_) / radius : angularVelocity_;
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * step.dt * Math::Rad2Deg, 360.0f);
    slipVelocity_ = longitudinalSlip_ = lateralSlip_ = 0;
    spinning_ = false;
    locked_ = false;
}

void VehicleWheel::LeaveMark(SkidMarks* marks, float slipThreshold)
{
    // Zero means no strip to continue, so the next mark begins a new one.
    if (!marks || !grounded_ || slipVelocity_ <= slipThreshold) {
        lastMark_ = 0;
        return;
    }
    // A jump (a teleport) starts a new strip instead of drawing a mark across the map.
    const SkidMarkSection* previous = marks->Find(lastMark_);
    // The distance is squared: 3 m between two sections.
    if (previous && (previous->position - contactPoint_).SqrMagnitude() > 9.0f) lastMark_ = 0;
    // Grows from 0 at the threshold to 1 at five times the threshold and isn't capped here. With a
    // threshold of 2 m/s, sliding at 4 m/s gives 0.25.
    const float intensity = (slipVelocity_ - slipThreshold) / (4.0f * slipThreshold);
    lastMark_ = marks->AddSection(contactPoint_ + contactNormal_ * 0.02f, contactNormal_, heading_, width, intensity,
                                  lastMark_);
}

void VehicleWheel::OnLateFrame()
{
    SceneObject* tyre = visual.Get();
    // The wheel's own object is left alone, because its position defines the mount and posing it
    // would move that.
    if (!tyre || tyre == &Owner()) return;
    // The spin is applied first, about the axle, and then the steering turns the spinning wheel.
    // The other way round, the steering axis would tumble with the wheel.
    const Quaternion pose = worldRotation_ * Quaternion::AngleAxis(steerAngle_, Vector3::up) *
                            Quaternion::AngleAxis(spinAngle_, Vector3::right);
    tyre->transform().SetPositionAndRotation(worldCenter_, pose);
}
