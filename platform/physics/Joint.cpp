/*
 * Holds a Bullet constraint between this object's body and another body, or the fixed world when
 * none is connected. Enabling only hands the joint to the physics world; Build makes the
 * constraint and TearDown drops it. NeedsRebuild compares what Build recorded (bodies, collision
 * flag and frame versions) with the present state. The rest pose is kept apart from that record,
 * so it outlives a TearDown.
 */
#include "platform/physics/Joint.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() { Engine::Current().Module<PhysicsWorld>().Add(*this); }

void Joint::OnDisable()
{
    if (PhysicsWorld* world = Engine::Current().FindModule<PhysicsWorld>()) world->Remove(*this);
}

RigidBody* Joint::Body() const
{
    RigidBody* body = GetComponent<RigidBody>();
    return body && body->IsActiveAndEnabled() && body->Alive() ? body : nullptr;
}

bool Joint::NeedsRebuild() const
{
    if (!constraint_) return true;
    RigidBody* connected = connectedBody.Get();
    // This must come before the version checks: once it passes, builtBody_ is the live body just
    // looked up and not a leftover pointer.
    if (Body() != builtBody_ || connected != builtConnected_ || enableCollision != builtCollision_) return true;
    if (builtBody_->frameVersion_ != builtFrameVersions_[0]) return true;
    return connected && connected->frameVersion_ != builtFrameVersions_[1];
}

void Joint::Build(PhysicsWorld& world)
{
    RigidBody* body = Body();
    RigidBody* connected = connectedBody.Get();
    // Each early return leaves constraint_ null, so NeedsRebuild stays true and a later Build can
    // try again.
    if (!body) return;
    if (connected && !(connected->IsActiveAndEnabled() && connected->Alive())) return; // waits for it
    if (connected == body) {
        Log::Warning("Joint on '", Owner().name, "' is connected to its own body; it holds nothing");
        return;
    }
    const Quaternion frameRotation = FrameRotation();
    const Vector3 bodyPosition = body->transform().Position();
    const Quaternion bodyRotation = body->transform().Rotation();
    // Taken once for each partner: a rebuild with the same one keeps the old rest pose, so drift
    // since then does not become the new rest. A different partner starts afresh.
    if (!restKnown_ || restConnected_.Get() != connected) {
        // The pose the bodies hold now is the joint's rest pose.
        const Vector3 worldAnchor = bodyPosition + bodyRotation * anchor;
        const Quaternion worldFrame = bodyRotation * frameRotation;
        if (connected) {
            const Quaternion inverse = connected->transform().Rotation().Inverse();
            // For example, anchor (1, 0, 0) on an unrotated body at (5, 0, 0) is at (6, 0, 0) in
            // the world, which an unrotated partner at (4, 0, 0) sees as (2, 0, 0).
            if (autoConfigureConnectedAnchor) connectedAnchor = inverse * (worldAnchor - connected->transform().Position());
            // The orientation is captured even when the connected anchor is set by hand; the auto
            // flag governs the position alone.
            connectedFrameRotation_ = inverse * worldFrame;
        } else {
            if (autoConfigureConnectedAnchor) connectedAnchor = worldAnchor;
            connectedFrameRotation_ = worldFrame;
        }
        restKnown_ = true;
        restConnected_ = connected;
    }
    // Bullet's body frames sit at the centres of mass.
    btTransform frameA = ToBullet(anchor - body->CenterOfMass(), frameRotation);
    // Without a connected body the anchor is already a world position, and Bullet's fixed body
    // sits at the origin, so there is no centre of mass to subtract.
    btTransform frameB = ToBullet(connected ? connectedAnchor - connected->CenterOfMass() : connectedAnchor,
                                  connectedFrameRotation_);
    btRigidBody& other = connected ? *connected->body_ : btTypedConstraint::getFixedBody();
    constraint_ = MakeConstraint(*body->body_, other, frameA, frameB);
    if (!constraint_) return;
    // False leaves Bullet's own switch for collisions between linked bodies unused; the pair is
    // ignored through the world below instead.
    world.Bullet().addConstraint(constraint_.get(), false);
    builtBody_ = body;
    builtConnected_ = connected;
    builtCollision_ = enableCollision;
    builtFrameVersions_[0] = body->frameVersion_;
    builtFrameVersions_[1] = connected ? connected->frameVersion_ : 0;
    if (connected && !enableCollision) world.IgnoreBodyPair(*body, *connected, true);
    // A sleeping body would not answer to the new constraint until something else woke it.
    body->WakeUp();
    if (connected) connected->WakeUp();
}

void Joint::TearDown(PhysicsWorld& world)
{
    if (!constraint_) return;
    // Bullet keeps a raw pointer to the constraint, so it has to leave the world before it is
    // destroyed.
    world.Bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    // Goes by the flag recorded at build: enableCollision may have changed since, and what is
    // undone must match what was done.
    if (builtConnected_ && !builtCollision_) world.IgnoreBodyPair(*builtBody_, *builtConnected_, false);
    if (builtBody_ && builtBody_->Alive()) builtBody_->WakeUp();
    if (builtConnected_ && builtConnected_->Alive()) builtConnected_->WakeUp();
    builtBody_ = nullptr;
    builtConnected_ = nullptr;
}
