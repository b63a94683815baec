#pragma once

#include "platform/math/Vector3.h"

// A half-line; the direction is kept at unit length so distances along it are metres.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.Normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
