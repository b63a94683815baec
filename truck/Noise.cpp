#include "truck/Noise.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/math/MathUtil.h"

#include <stb_perlin.h>

Noise::Noise(float speed) : speed(speed)
{
    // Drawn one after the other, x first, so a seeded engine repeats the same walk.
    const float seedX = Random::Value();
    const float seedY = Random::Value();
    seed = {seedX, seedY};
}

float Noise::Next()
{
    seed += Vector2{1, 1} * (speed * Clock::Delta());
    return ValueAt(seed);
}

float Noise::ValueAt(Vector2 point)
{
    // Perlin noise reads about -1..1; mapped to 0..1 and held there, so the signal never leaves
    // -1..1 whatever the generator's overshoot.
    const float noise = stb_perlin_noise3(point.x, point.y, 0, 0, 0, 0);
    const float unit = Math::Clamp01((noise + 1) * 0.5f);
    return 2 * unit - 1;
}
