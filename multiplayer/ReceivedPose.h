#pragma once

#include "platform/math/Vector3.h"

#include <cmath>

// What a received pose must be before it reaches the physics world: a pose further out than
// 100 km is no place on any map and would only throw a kinematic body away.
namespace ReceivedPose {

constexpr float FarthestPose = 100000.0f;

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline bool Placeable(Vector3 position, Vector3 euler)
{
    return Finite(position) && Finite(euler) && position.Magnitude() <= FarthestPose;
}

} // namespace ReceivedPose
