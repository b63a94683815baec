#include "platform/physics/BoxCollider.h"

#include "platform/engine/ComponentType.h"
#include "platform/physics/BulletMath.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(BoxCollider, FIELD(isTrigger), FIELD(friction), FIELD(bounciness), FIELD(center), FIELD(size))

Collider::ShapeKey BoxCollider::CurrentShapeKey() const { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 worldScale)
{
    Vector3 half = Vector3::Scale(size, worldScale) * 0.5f;
    half = {std::max(std::abs(half.x), 1e-4f), std::max(std::abs(half.y), 1e-4f), std::max(std::abs(half.z), 1e-4f)};
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one to keep its size.
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    // With its faces known, a box landing flat on a road gets all four corners in one step,
    // instead of one point a step that tips and slides it.
    box->initializePolyhedralFeatures();
    return box;
}
