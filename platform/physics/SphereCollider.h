/*
 * A round collider that supplies its own shape key and Bullet shape.
 */
#pragma once

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    ShapeKey CurrentShapeKey() const override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 worldScale) override;
};
