/*
 * Draws uniform integers and floats from a generator, with the static Random functions forwarding
 * to the one owned by the current engine.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Engine.h"

int RandomGenerator::Range(int a, int b)
{
    // The distribution needs its lower bound no greater than its upper. Range(3, 3) gives 3, and
    // Range(3, 4) can only give 3.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(engine_);
}

float RandomGenerator::Range(float a, float b)
{
    // Reversed bounds are swapped here, unlike in the integer version.
    if (b < a) std::swap(a, b);
    // A closed range: the generator's extremes map onto a and b themselves.
    float t = static_cast<float>(engine_() - engine_.min()) / static_cast<float>(engine_.max() - engine_.min());
    return a + (b - a) * t;
}

float RandomGenerator::Value() { return Range(0.0f, 1.0f); }

int Random::Range(int a, int b) { return Engine::Current().Rng().Range(a, b); }
float Random::Range(float a, float b) { return Engine::Current().Rng().Range(a, b); }
float Random::Value() { return Engine::Current().Rng().Value(); }
void Random::Seed(uint32_t seed) { Engine::Current().Rng().Seed(seed); }
