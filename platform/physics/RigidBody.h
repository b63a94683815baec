#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

#include <LinearMath/btTransform.h>

#include <limits>
#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;
class Collider;
class PhysicsWorld;

// A body moved by the physics world, or (kinematic) by its transform. Its colliders are those on
// its object and on descendants that have no nearer body of their own.
//
// Fields are read every step, so game code may change them between steps (mass, kinematic, ...).
// Velocities are in m/s, angular velocities in radians per second about world axes.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;
    // Fraction of velocity lost per second (v *= 1 - drag * dt each step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform (or MovePosition); pushes dynamic bodies and enters triggers.
    bool isKinematic = false;
    BodyConstraints constraints = BodyConstraints::None;

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    Vector3 PointVelocity(Vector3 worldPoint) const;

    // The centre of mass in the object's frame (rotated with it, in metres). By default the
    // volume-weighted centre of the solid colliders; setting it fixes it there.
    Vector3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAt(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from centre, falling off linearly to nothing at radius (radius 0: no falloff).
    // upwards lowers the centre by that many metres, so the push lifts as well.
    void AddExplosionForce(float strength, Vector3 centre, float radius, float upwards = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Jumps there at once, velocities kept (a kinematic body gets no velocity from the jump).
    void Teleport(Vector3 position, Quaternion rotation);
    // Sets the transform, as game code may do directly. A kinematic body moved so takes the move
    // over the next step as its velocity, and carries what it pushes; a dynamic one jumps there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Bullet's body, for platform code built over Bullet; none while disabled.
    btRigidBody* BulletBody() const { return body_.get(); }

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    struct Applied {
        float mass = -1;
        bool kinematic = false;
        bool gravity = true;
        BodyConstraints constraints = BodyConstraints::None;
        Vector3 gravityVector;
    };

    void Create(PhysicsWorld& world);
    // Fields set since the last step (mass, say) take effect before an impulse reads them.
    void EnsureCurrent();
    void ApplySettings(PhysicsWorld& world);
    void UpdateMassProperties(PhysicsWorld& world);
    void ApplyDrag(float dt);
    // Bullet's body frame sits at the centre of mass, turned as the object.
    btTransform PoseFromTransform() const;
    // A jump: no velocity comes of it, for a kinematic body either.
    void PlaceAtTransform();
    // A kinematic body's move: it stands at the new pose for the step, with the velocity of the move.
    void MoveToTransform();
    void WriteBackToTransform();
    float EffectiveMass() const;
    // A body of one part centred on its centre of mass uses the part's shape itself: cheaper, and
    // Bullet sweeps only such bodies against tunnelling.
    void ChooseShape(PhysicsWorld& world, bool direct);
    bool UsesCompound() const;
    bool Alive() const { return body_ != nullptr; }

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;     // in the compound's child order
    std::vector<Collider*> followers_; // standalone colliders moving with the body
    Applied applied_;
    Vector3 centerOfMass_;
    bool automaticCenter_ = true;
    bool massDirty_ = true;
    uint64_t seenVersion_ = std::numeric_limits<uint64_t>::max();
    uint64_t frameVersion_ = 0; // grows when the centre of mass moves; joints rebuild on it
    Vector3 velocityBeforeStep_;
    size_t worldIndex_ = 0;
    bool registered_ = false;
};
