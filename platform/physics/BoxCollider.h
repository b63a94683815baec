/*
 * A box collider whose size gives full edge lengths in its object's local frame.
 */
#pragma once

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one;

protected:
    ShapeKey CurrentShapeKey() const override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 worldScale) override;
};
