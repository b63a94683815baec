/*
 * Gives the sphere its Bullet shape and the key that describes it, built from centre and radius.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/engine/ComponentType.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(SphereCollider, FIELD(isTrigger), FIELD(friction), FIELD(bounciness), FIELD(center), FIELD(radius))

Collider::ShapeKey SphereCollider::CurrentShapeKey() const { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 worldScale)
{
    // A sphere stays round: the largest scale axis sets its size.
    float scale = std::max({std::abs(worldScale.x), std::abs(worldScale.y), std::abs(worldScale.z)});
    // The floor keeps a zero radius or scale from giving an empty shape: 0.5 at scale (1, -3, 2)
    // gives 1.5.
    return std::make_unique<btSphereShape>(std::max(radius * scale, 1e-4f));
}
