/*
 * Turns a radius, a total height and an axis into a Bullet capsule sized for the object's world
 * scale.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/engine/ComponentType.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

REGISTER_ENUM(CapsuleCollider::Direction, {"X", 0}, {"Y", 1}, {"Z", 2})
REGISTER_COMPONENT(CapsuleCollider, FIELD(isTrigger), FIELD(friction), FIELD(bounciness), FIELD(center), FIELD(radius), FIELD(height), FIELD(direction))

Collider::ShapeKey CapsuleCollider::CurrentShapeKey() const
{
    return {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 worldScale)
{
    int axis = static_cast<int>(direction);
    Vector3 scale{std::abs(worldScale.x), std::abs(worldScale.y), std::abs(worldScale.z)};
    // Direction's values index the scale, so they must stay 0, 1 and 2. A capsule is round, so the
    // larger sideways scale sets its radius.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float scaledRadius = std::max(radius * across, 1e-4f);
    // Bullet takes only the straight middle: height 2 and radius 0.5 at scale 1 leave 2 - 1 = 1. A
    // height below the diameter gives 0, a sphere.
    float cylinder = std::max(height * scale[axis] - 2.0f * scaledRadius, 0.0f);
    switch (direction) {
    case Direction::X: return std::make_unique<btCapsuleShapeX>(scaledRadius, cylinder);
    case Direction::Z: return std::make_unique<btCapsuleShapeZ>(scaledRadius, cylinder);
    case Direction::Y: break;
    }
    return std::make_unique<btCapsuleShape>(scaledRadius, cylinder);
}
