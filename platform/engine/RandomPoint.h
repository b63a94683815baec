#pragma once

#include "platform/math/Vector3.h"

// Random points drawn from the engine's uniform generator.
class RandomPoint {
public:
    // A point inside the sphere of radius 1, uniformly.
    static Vector3 InsideUnitSphere();
};
