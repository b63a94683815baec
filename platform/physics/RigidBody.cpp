/*
 * Keeps a Bullet body in step with a component's fields and transform. Bullet's pose is that of
 * the centre of mass while the transform holds the object's origin, so poses are converted on the
 * way in and out. Create builds the body; after that ApplySettings compares the fields with
 * applied_ and passes on what changed, and massDirty_ marks when UpdateMassProperties must derive
 * mass, inertia and shape again. Velocity setters and forces do nothing without a Bullet body or
 * while it is kinematic.
 */
#include "platform/physics/RigidBody.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

REGISTER_ENUM(BodyConstraints, {"None", 0}, {"FreezePositionX", 2}, {"FreezePositionY", 4}, {"FreezePositionZ", 8},
              {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezePosition", 14},
              {"FreezeRotation", 112}, {"FreezeAll", 126})
REGISTER_COMPONENT(RigidBody, FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
                   FIELD(constraints))

namespace {

constexpr int BodyMarker = 1;

// Gives 0 for a frozen axis and 1 for a free one, as Bullet multiplies by these factors: freezing
// y alone gives (1, 0, 1).
btVector3 FreeAxes(BodyConstraints set, BodyConstraints x, BodyConstraints y, BodyConstraints z)
{
    return {HasFlag(set, x) ? 0.0f : 1.0f, HasFlag(set, y) ? 0.0f : 1.0f, HasFlag(set, z) ? 0.0f : 1.0f};
}

} // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() { Engine::Current().Module<PhysicsWorld>().Add(*this); }

void RigidBody::OnDisable()
{
    if (PhysicsWorld* world = Engine::Current().FindModule<PhysicsWorld>()) world->Remove(*this);
}

// Brings Bullet up to date with fields set since the last sync. ApplySettings goes first because
// it may be what marks the mass dirty.
void RigidBody::EnsureCurrent()
{
    if (!world_) return;
    ApplySettings(*world_);
    if (massDirty_) UpdateMassProperties(*world_);
}

// Bullet takes a mass of 0 to mean immovable, so zero and negative masses are raised to 0.0001.
float RigidBody::EffectiveMass() const { return std::max(mass, 1e-4f); }

void RigidBody::Create(PhysicsWorld& world)
{
    world_ = &world;
    compound_ = std::make_unique<btCompoundShape>();
    // The inertia is a placeholder that UpdateMassProperties replaces below. Bullet's own damping
    // is set to 0 because ApplyDrag does that work.
    btRigidBody::btRigidBodyConstructionInfo info(EffectiveMass(), nullptr, compound_.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    // Bullet's defaults put a slowly creeping trailer to sleep; these only rest what is at rest.
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserIndex(BodyMarker);
    body_->setUserPointer(this);
    // Without this flag Bullet would overwrite the body's own gravity with the world's when it is
    // added.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    applied_ = Applied{};
    applied_.kinematic = isKinematic;
    if (isKinematic) body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    massDirty_ = true;
    UpdateMassProperties(world);
    PlaceAtTransform();
    seenVersion_ = transform().WorldVersion();
    world.ReaddBody(*this);
    ApplySettings(world);
}

void RigidBody::ApplySettings(PhysicsWorld& world)
{
    if (isKinematic != applied_.kinematic) {
        applied_.kinematic = isKinematic;
        int flags = body_->getCollisionFlags();
        flags = isKinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body_->setCollisionFlags(flags);
        if (isKinematic) {
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        massDirty_ = true;
        // Mass goes to 0 or back before the body is re-added, as Bullet sorts moving and immovable
        // bodies apart on adding.
        UpdateMassProperties(world);
        world.ReaddBody(*this);
    }
    if (EffectiveMass() != applied_.mass) massDirty_ = true;
    Vector3 gravity = useGravity ? world.Gravity() : Vector3::zero;
    // The vector is compared too, so a change of the world's gravity reaches bodies whose
    // useGravity stayed the same.
    if (useGravity != applied_.gravity || !(gravity == applied_.gravityVector)) {
        applied_.gravity = useGravity;
        applied_.gravityVector = gravity;
        body_->setGravity(ToBullet(gravity));
        body_->activate();
    }
    if (constraints != applied_.constraints) {
        applied_.constraints = constraints;
        using C = BodyConstraints;
        body_->setLinearFactor(FreeAxes(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
        body_->setAngularFactor(FreeAxes(constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
        body_->activate();
    }
}

// Derives what depends on the parts. The centre comes first, since children are placed about it
// and inertia is measured from it. parts_ must match the compound's children index for index.
void RigidBody::UpdateMassProperties(PhysicsWorld& world)
{
    const float bodyMass = EffectiveMass();
    std::vector<float> volumes(parts_.size());
    float totalVolume = 0;
    Vector3 weighted;
    for (size_t i = 0; i < parts_.size(); ++i) {
        btVector3 low, high;
        // A part's weight comes from its bounding box: a ball of radius 0.5 counts as 1. The floor
        // keeps a flat part from giving zero, which would be divided by below.
        parts_[i]->shape_->getAabb(btTransform::getIdentity(), low, high);
        btVector3 extent = high - low;
        volumes[i] = std::max(extent.x() * extent.y() * extent.z(), 1e-9f);
        totalVolume += volumes[i];
        weighted += parts_[i]->partPosition_ * volumes[i];
    }
    Vector3 previousCenter = centerOfMass_;
    // A mean weighted by volume: volumes 3 and 1 at x = 0 and x = 4 put the centre at x = 1. A
    // centre set by hand is kept.
    if (automaticCenter_) centerOfMass_ = totalVolume > 0 ? weighted / totalVolume : Vector3::zero;

    // Inertia about the centre of mass, on the object's axes (products of inertia left out).
    btVector3 inertia(0, 0, 0);
    for (size_t i = 0; i < parts_.size(); ++i) {
        btTransform child = ToBullet(parts_[i]->partPosition_ - centerOfMass_, parts_[i]->partRotation_);
        compound_->updateChildTransform(static_cast<int>(i), child, false);
        // Mass is shared by volume: 1200 splits into 900 and 300 for those two parts.
        float partMass = bodyMass * volumes[i] / totalVolume;
        btVector3 local;
        parts_[i]->shape_->calculateLocalInertia(partMass, local);
        const btMatrix3x3& turn = child.getBasis();
        const btVector3 offset = child.getOrigin();
        for (int axis = 0; axis < 3; ++axis) {
            // The part's moments turned onto the object's axes: a quarter turn about z swaps the x
            // and y moments.
            float turned = 0;
            for (int j = 0; j < 3; ++j) turned += turn[axis][j] * turn[axis][j] * local[j];
            // Parallel axis theorem: the part of mass 300, lying 3 along x from the centre, adds 0
            // about x and 300 * 9 = 2700 about y and z.
            inertia[axis] += turned + partMass * (offset.length2() - offset[axis] * offset[axis]);
        }
    }
    if (parts_.empty()) inertia = btVector3(1, 1, 1) * (0.1f * bodyMass); // a half-metre ball
    compound_->recalculateLocalAabb();
    // A single unrotated part at the centre needs no compound around it. Either sign of w will do,
    // as q and -q are the same rotation.
    const bool centred = parts_.size() == 1 && (parts_[0]->partPosition_ - centerOfMass_).SqrMagnitude() < 1e-12f &&
                         std::abs(parts_[0]->partRotation_.w) > 1.0f - 1e-6f;
    ChooseShape(world, centred);
    // A body that moves more than half its thickness in a step is swept, so it cannot pass
    // through a thin wall or a road tile between two steps.
    if (!parts_.empty()) {
        btVector3 low, high;
        compound_->getAabb(btTransform::getIdentity(), low, high);
        btVector3 size = high - low;
        // A size of 2 by 1 by 4 gives a threshold of 0.5 and a sweep radius of 0.4, which stays
        // inside the body.
        float thinnest = std::min({size.x(), size.y(), size.z()}) * 0.5f;
        body_->setCcdMotionThreshold(thinnest);
        body_->setCcdSweptSphereRadius(thinnest * 0.8f);
    } else {
        body_->setCcdMotionThreshold(0);
    }

    if (isKinematic) {
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(bodyMass, inertia);
    }
    body_->updateInertiaTensor();
    // Stored for kinematic bodies as well, though Bullet got 0, so that ApplySettings doesn't keep
    // seeing a changed mass.
    applied_.mass = bodyMass;
    massDirty_ = false;
    // A moved centre means a new Bullet pose for the same transform; left alone, the object would
    // appear shifted.
    if (!(previousCenter == centerOfMass_)) {
        ++frameVersion_;
        PlaceAtTransform();
    }
    if (body_->getBroadphaseHandle()) world.Bullet().updateSingleAabb(body_.get());
}

// Position (10, 0, 0) with centre (0, 1, 0) and no rotation gives a Bullet origin of (10, 1, 0).
btTransform RigidBody::PoseFromTransform() const
{
    Quaternion rotation = transform().Rotation();
    return ToBullet(transform().Position() + rotation * centerOfMass_, rotation);
}

void RigidBody::ChooseShape(PhysicsWorld& world, bool direct)
{
    btCollisionShape* wanted = direct ? parts_.front()->shape_.get() : compound_.get();
    if (body_->getCollisionShape() == wanted) return;
    body_->setCollisionShape(wanted);
    // Pairs keep algorithms made for the old shape.
    if (btBroadphaseProxy* proxy = body_->getBroadphaseHandle()) {
        world.Bullet().getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy,
                                                                                        world.Bullet().getDispatcher());
    }
}

bool RigidBody::UsesCompound() const { return body_->getCollisionShape() == compound_.get(); }

// Sets the interpolation pose as well, so Bullet sees no travel from the old place. Velocities are
// left as they are.
void RigidBody::PlaceAtTransform()
{
    btTransform pose = PoseFromTransform();
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    body_->activate(true);
}

void RigidBody::MoveToTransform()
{
    // Bullet takes a kinematic body's velocity from its interpolation pose (left where it was) to this.
    body_->setWorldTransform(PoseFromTransform());
}

// Undoes PoseFromTransform: (10, 1, 0) less the turned centre (0, 1, 0) gives back (10, 0, 0). The
// version is read last so that it includes this write.
void RigidBody::WriteBackToTransform()
{
    const btTransform& pose = body_->getWorldTransform();
    Quaternion rotation = FromBullet(pose.getRotation()).Normalized();
    transform().SetPositionAndRotation(FromBullet(pose.getOrigin()) - rotation * centerOfMass_, rotation);
    seenVersion_ = transform().WorldVersion();
}

void RigidBody::ApplyDrag(float dt)
{
    if (isKinematic || !body_->isActive()) return;
    // With drag 2 and dt 0.02 the velocity keeps 0.96 of itself. Drag 100 would give -1 and
    // reverse it, hence the floor at 0.
    if (drag > 0) body_->setLinearVelocity(body_->getLinearVelocity() * std::max(0.0f, 1.0f - drag * dt));
    if (angularDrag > 0) body_->setAngularVelocity(body_->getAngularVelocity() * std::max(0.0f, 1.0f - angularDrag * dt));
}

// ---- Velocities ----

Vector3 RigidBody::Velocity() const { return body_ ? FromBullet(body_->getLinearVelocity()) : Vector3::zero; }

void RigidBody::SetVelocity(Vector3 velocity)
{
    if (!body_ || isKinematic) return;
    // The factor zeroes the frozen axes, which Bullet doesn't do for a velocity set directly.
    body_->setLinearVelocity(ToBullet(velocity) * body_->getLinearFactor());
    body_->activate(true);
}

Vector3 RigidBody::AngularVelocity() const { return body_ ? FromBullet(body_->getAngularVelocity()) : Vector3::zero; }

void RigidBody::SetAngularVelocity(Vector3 radiansPerSecond)
{
    if (!body_ || isKinematic) return;
    body_->setAngularVelocity(ToBullet(radiansPerSecond) * body_->getAngularFactor());
    body_->activate(true);
}

Vector3 RigidBody::PointVelocity(Vector3 worldPoint) const
{
    if (!body_) return Vector3::zero;
    return FromBullet(body_->getVelocityInLocalPoint(ToBullet(worldPoint) - body_->getCenterOfMassPosition()));
}

// ---- Centre of mass ----

void RigidBody::SetCenterOfMass(Vector3 local)
{
    // Even a centre equal to the present one turns the automatic choice off, so this comes before
    // the comparison.
    automaticCenter_ = false;
    if (local == centerOfMass_) return;
    centerOfMass_ = local;
    if (!body_) return;
    massDirty_ = true;
    ++frameVersion_;
    PlaceAtTransform();
}

void RigidBody::ResetCenterOfMass()
{
    automaticCenter_ = true;
    massDirty_ = true;
}

Vector3 RigidBody::WorldCenterOfMass() const { return transform().Position() + transform().Rotation() * centerOfMass_; }

// ---- Forces ----

void RigidBody::AddForce(Vector3 force, ForceMode mode)
{
    if (!body_ || isKinematic) return;
    // These modes use the mass right away, so a mass just changed must reach Bullet first; a plain
    // force waits for the step.
    if (mode != ForceMode::Force) EnsureCurrent();
    btVector3 amount = ToBullet(force);
    switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(amount); break;
    // Multiplying by the mass cancels Bullet's division: acceleration 5 on mass 1200 is a force of
    // 6000.
    case ForceMode::Acceleration: body_->applyCentralForce(amount * EffectiveMass()); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(amount); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(amount * EffectiveMass()); break;
    }
    body_->activate(true);
}

void RigidBody::AddRelativeForce(Vector3 localForce, ForceMode mode) { AddForce(transform().Rotation() * localForce, mode); }

void RigidBody::AddForceAt(Vector3 force, Vector3 worldPoint, ForceMode mode)
{
    if (!body_ || isKinematic) return;
    // Comes before the arm is taken, because it may move the centre the arm is measured from.
    if (mode != ForceMode::Force) EnsureCurrent();
    btVector3 arm = ToBullet(worldPoint) - body_->getCenterOfMassPosition();
    btVector3 amount = ToBullet(force);
    switch (mode) {
    case ForceMode::Force: body_->applyForce(amount, arm); break;
    case ForceMode::Acceleration: body_->applyForce(amount * EffectiveMass(), arm); break;
    case ForceMode::Impulse: body_->applyImpulse(amount, arm); break;
    case ForceMode::VelocityChange: body_->applyImpulse(amount * EffectiveMass(), arm); break;
    }
    body_->activate(true);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode)
{
    if (!body_ || isKinematic) return;
    if (mode != ForceMode::Force) EnsureCurrent();
    btVector3 amount = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force: body_->applyTorque(amount); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(amount); break;
    case ForceMode::Acceleration:
        // Inverting the inverse inertia gives the torque that yields this angular acceleration.
        body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * amount);
        break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + amount * body_->getAngularFactor());
        break;
    }
    body_->activate(true);
}

void RigidBody::AddExplosionForce(float strength, Vector3 centre, float radius, float upwards, ForceMode mode)
{
    // Lowering the blast's centre tilts the push upward.
    Vector3 from = centre - Vector3::up * upwards;
    Vector3 away = WorldCenterOfMass() - from;
    float distance = away.Magnitude();
    if (radius > 0 && distance > radius) return;
    // Falls off linearly: strength 1000 at distance 4 of radius 10 leaves 600. A radius of 0 or
    // less means no limit and full strength.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 direction = distance > 1e-5f ? away / distance : Vector3::up;
    AddForce(direction * (strength * falloff), mode);
}

// ---- Poses ----

void RigidBody::Teleport(Vector3 position, Quaternion rotation)
{
    transform().SetPositionAndRotation(position, rotation);
    if (!body_) return;
    PlaceAtTransform();
    seenVersion_ = transform().WorldVersion();
}

// Moves the transform alone; unlike Teleport, it doesn't touch the Bullet body here.
void RigidBody::MovePosition(Vector3 position) { transform().SetPosition(position); }

void RigidBody::MoveRotation(Quaternion rotation) { transform().SetRotation(rotation); }

bool RigidBody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp()
{
    if (body_) body_->activate(true);
}

void RigidBody::Sleep()
{
    if (body_ && !isKinematic) {
        // Cleared so that the body doesn't resume its old motion when woken.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}
