/*
 * Carries a ray query's result; the collider is a Ref, as it may be destroyed later.
 */
#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

class Collider;
class RigidBody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;    // unit, facing the ray
    float distance = 0;
    Ref<Collider> collider;

    RigidBody* Body() const;
};
