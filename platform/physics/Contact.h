#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

#include <vector>

class Collider;
class RigidBody;
class SceneObject;

// One point where two colliders touch, seen from the receiver's side.
struct ContactPoint {
    Vector3 point;        // halfway between the two surfaces
    Vector3 normal;       // unit, from the other collider toward this one: the way this side is pushed
    float separation = 0; // negative while the surfaces overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What OnContactEnter/Stay/Exit receive: the other side of a touching pair of bodies (or of a
// body and a static collider), seen from the receiver. Exit carries no points.
struct Contact {
    Ref<Collider> collider;      // the other side's collider (the first touching one)
    Ref<RigidBody> body;         // the other side's body; none for a static collider
    Ref<Collider> thisCollider;  // the receiver's side
    std::vector<ContactPoint> points;
    // The other side's velocity minus this side's, as they met (before this step resolved them).
    Vector3 relativeVelocity;
    // The impulse this step's solver applied to this side, summed over the points (N s).
    Vector3 impulse;

    // The other collider's object, where its tag and layer are read.
    SceneObject* Object() const;
};
