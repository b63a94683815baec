#pragma once

#include <cmath>
#include <limits>

// Scalar helpers shared by the vector, rotation and colour types. Angles are degrees.
namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Below this a length counts as zero (normalising, projecting).
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
constexpr int Abs(int v) { return v < 0 ? -v : v; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// 1 for zero too, so a sign can always be multiplied in.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where value lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value)
{
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

// Relative for large values, absolute (1e-6) near zero.
inline bool Approximately(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f * Max(1.0f, Max(std::fabs(a), std::fabs(b)));
}

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the default float rounding does.
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

// Wraps t into [0, length): negative values wrap from the top, unlike fmod.
inline float Repeat(float t, float length)
{
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Goes 0 -> length -> 0 as t grows, period 2 * length.
inline float PingPong(float t, float length)
{
    return length - std::fabs(Repeat(t, length * 2.0f) - length);
}

// Shortest signed turn from a to b, in (-180, 180].
inline float DeltaAngle(float a, float b)
{
    float delta = Repeat(b - a, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

// Interpolates the short way round the circle; t clamped to 0..1.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Steps toward target by at most maxDelta and never past it.
inline float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

// As MoveTowards, the short way round; the result lands exactly on target when close.
inline float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// A critically damped spring toward target that reaches it in about smoothTime seconds.
// The exponential is a cubic fit (stable for any delta), and the result is pinned to the
// target rather than overshooting it. velocity carries the spring's state between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = Infinity)
{
    if (deltaTime <= 0.0f)
        return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;  // the target as limited by maxSpeed

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;

    const bool wasBelow = target - current > 0.0f;
    const bool isAbove = result > target;
    if (wasBelow == isAbove) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

// SmoothDamp the short way round the circle; the result is not wrapped.
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed = Infinity)
{
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

// An angle in [0, 360); guards the float rounding that would give exactly 360.
inline float WrapDegrees360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace Math
