#pragma once

#include "platform/physics/Collider.h"

// A capsule along one local axis; height counts the rounded ends.
class CapsuleCollider : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;
    float height = 2.0f;
    Direction direction = Direction::Y;

protected:
    ShapeKey CurrentShapeKey() const override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 worldScale) override;
};
