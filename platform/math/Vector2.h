/*
 * Two-component float arithmetic as a small value type: the operators and helpers take vectors by
 * value and return new ones, while the compound assignments and Normalize change the object in
 * place. Lengths all build on SqrMagnitude, and ClampMagnitude takes the square root only when it
 * has to shorten. Lerp clamps t and hands over to LerpUnclamped, and Angle is SignedAngle without
 * its sign.
 */
#pragma once

#include "platform/math/MathUtil.h"

#include <cmath>

// A 2D point or direction: screen positions, touch deltas, top-down map coordinates.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    // Only declared here, because Vector2 is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right;

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }

    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // Unsigned angle in degrees, 0..180; 0 if either is zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when to lies counter-clockwise of from (x toward y).
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Math::Min(a.x, b.x), Math::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Math::Max(a.x, b.x), Math::Max(a.y, b.y)}; }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
// Exact: use Distance or SqrMagnitude for tolerant checks.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

inline Vector2 Vector2::Normalized() const
{
    float length = Magnitude();
    return length > Math::Epsilon ? *this / length : zero;
}

inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

// A t outside 0..1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
{
    Vector2 toTarget = target - current;
    float distance = toTarget.Magnitude();
    // Returning target itself makes arrival exact, so callers can test it with ==. The zero test
    // matters for a negative maxDistanceDelta, which moves away from target and would otherwise
    // divide by zero here.
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    // From (0, 0) to (3, 4) with a step of 1, distance is 5 and the factor 0.2, giving (0.6, 0.8).
    return current + toTarget * (maxDistanceDelta / distance);
}

inline float Vector2::Angle(Vector2 from, Vector2 to)
{
    return std::fabs(SignedAngle(from, to));
}

inline float Vector2::SignedAngle(Vector2 from, Vector2 to)
{
    // atan2 of cross and dot keeps full precision near 0 and 180 degrees.
    float cross = from.x * to.y - from.y * to.x;
    // Both arguments scale with the two lengths, so the inputs need not be normalised. From (1, 0)
    // to (0, 1), cross is 1 and dot 0, giving +90; swapping them gives -90.
    return std::atan2(cross, Dot(from, to)) * Math::Rad2Deg;
}

inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength)
{
    float sqrLength = v.SqrMagnitude();
    // The zero vector always leaves here, so the division below never sees a zero length. Squaring
    // drops the sign of maxLength, so pass it non-negative.
    if (sqrLength <= maxLength * maxLength)
        return v;
    // (3, 4) limited to 2 is scaled by 2 / 5, giving (1.2, 1.6).
    return v * (maxLength / std::sqrt(sqrLength));
}
