#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class PhysicsWorld;
class RigidBody;

// A collision shape on a scene object. It belongs to the nearest live RigidBody up the tree (its
// object or an ancestor); with none it is static. Its object carries the tag and layer that the
// other side of a contact or trigger reads, at the moment it reads them.
//
// A trigger reports OnTriggerEnter/Stay/Exit instead of pushing. A solid collider of a body
// becomes part of that body's compound shape; triggers, and mesh colliders under a body, move
// with the body as separate objects.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    // Offset of the shape in its object's local frame (scaled with the object). Meshes ignore it.
    Vector3 center;
    // Surface of the shape; a touching pair uses the average of the two.
    float friction = 0.6f;
    float bounciness = 0.0f;

    // The body this collider moves with, if any.
    RigidBody* AttachedBody() const { return body_; }
    // The shape's world axis-aligned box, from the object's current pose.
    Bounds WorldBounds() const;
    // In the physics world (enabled on an active object, and synced at least once).
    bool InWorld() const { return shape_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The settings the shape is made from, compared each step to notice edits to the fields.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey CurrentShapeKey() const = 0;
    // A shape centred on the collider's centre, sized for the object's world scale.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 worldScale) = 0;
    // Concave meshes can't be part of a moving compound.
    virtual bool IsConcave() const { return false; }

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    enum class Mode { None, Part, Standalone };

    RigidBody* FindLiveBody() const;
    bool WantsPart(const RigidBody* body) const { return body && !isTrigger && !IsConcave(); }
    // Pose of the shape's centre in the body's frame (object origin, unscaled), from local
    // transforms only, so that it stays exact however far from the origin the body is.
    void PoseInBodyObject(const RigidBody& body, Vector3& position, Quaternion& rotation) const;
    btTransform WorldPose() const;
    Vector3 ScaledCenter() const;

    std::unique_ptr<btCollisionShape> shape_;
    // The shape of the last time in the world, kept while disabled: building a box's faces costs
    // more than the rest of an enable, and pooled objects are disabled and enabled all the time.
    std::unique_ptr<btCollisionShape> keptShape_;
    std::unique_ptr<btCollisionObject> object_; // when standalone
    RigidBody* body_ = nullptr;
    Mode mode_ = Mode::None;
    bool builtTrigger_ = false;
    bool builtKinematic_ = false;
    ShapeKey builtKey_{};
    Vector3 builtScale_;
    uint64_t seenVersion_ = std::numeric_limits<uint64_t>::max();
    Vector3 partPosition_; // in the body object's frame, when a part
    Quaternion partRotation_;
    size_t worldIndex_ = 0;
    bool registered_ = false;
};
