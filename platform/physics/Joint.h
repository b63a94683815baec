#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>

class btRigidBody;
class btTypedConstraint;
class PhysicsWorld;
class RigidBody;

// Ties the RigidBody on this object to connectedBody (or to the world when none). Joints may be
// added and destroyed at any time; they take hold on the next step.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<RigidBody> connectedBody;
    // In this object's frame.
    Vector3 anchor;
    // In the connected body's object frame (the world's, when none). Computed from the anchor's
    // place when the joint takes hold unless autoConfigureConnectedAnchor is off.
    Vector3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    // Whether the two joined bodies collide with each other.
    bool enableCollision = false;

    bool IsHolding() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // frameA in this body's object frame, frameB in the connected body's object frame (or world).
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
    // Orientation of the joint frame in this object's frame (x along the joint's main axis).
    virtual Quaternion FrameRotation() const { return Quaternion::Identity(); }
    btTypedConstraint* Constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;

    RigidBody* Body() const;
    bool NeedsRebuild() const;
    void Build(PhysicsWorld& world);
    void TearDown(PhysicsWorld& world);

    std::unique_ptr<btTypedConstraint> constraint_;
    RigidBody* builtBody_ = nullptr;
    RigidBody* builtConnected_ = nullptr;
    bool builtCollision_ = false;
    uint64_t builtFrameVersions_[2] = {0, 0};
    // The connected frame's orientation fixed when the joint first took hold (rest pose).
    Quaternion connectedFrameRotation_;
    Ref<RigidBody> restConnected_;
    bool restKnown_ = false;
    size_t worldIndex_ = 0;
    bool registered_ = false;
};
