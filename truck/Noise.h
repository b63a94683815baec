#pragma once

#include "platform/math/Vector2.h"

// A smooth random signal in -1..1: a walk through two-dimensional Perlin noise from a random
// starting point, `speed` noise units a second along the diagonal.
class Noise {
public:
    Vector2 seed;
    float speed = 0;

    // Still, at the origin: what a component holds before it makes its generators.
    Noise() = default;
    // Draws the starting point from the engine's uniform generator.
    explicit Noise(float speed);

    // Moves on by the frame's delta time and gives the value there.
    float Next();
    // The value at a point of the noise plane, in -1..1.
    static float ValueAt(Vector2 point);
};
