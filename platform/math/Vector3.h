#pragma once

#include "platform/math/MathUtil.h"
#include "platform/math/Vector2.h"

#include <cmath>

// A 3D point or direction. The world is left-handed: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr explicit Vector3(Vector2 v, float z = 0.0f) : x(v.x), y(v.y), z(z) {}

    static const Vector3 zero, one, up, down, left, right, forward, back;

    // 0 is x, 1 is y, anything else z.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector2 XY() const { return {x, y}; }
    // The ground-plane coordinates, as a top-down map sees them.
    constexpr Vector2 XZ() const { return {x, z}; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector3 Normalized() const;
    void Normalize() { *this = Normalized(); }

    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; in our left-handed frame Cross(right, up) == forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    // Steps toward target by at most maxDistanceDelta and never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Zero when onNormal is zero.
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal);
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Mirrors direction in the plane with the (unit) normal.
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal);
    // Unsigned angle in degrees, 0..180; 0 if either is zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle with the sign of the turn about axis: AngleAxis(SignedAngle(a, b, n), n) turns a
    // toward b when n is perpendicular to both.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b)
    {
        return {Math::Min(a.x, b.x), Math::Min(a.y, b.y), Math::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b)
    {
        return {Math::Max(a.x, b.x), Math::Max(a.y, b.y), Math::Max(a.z, b.z)};
    }
    // The spring of Math::SmoothDamp on the vector as a whole, so it heads straight for target.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = Math::Infinity);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
// Exact: use Distance or SqrMagnitude for tolerant checks.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline Vector3 Vector3::Normalized() const
{
    float length = Magnitude();
    return length > Math::Epsilon ? *this / length : zero;
}

inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    Vector3 toTarget = target - current;
    float distance = toTarget.Magnitude();
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    return current + toTarget * (maxDistanceDelta / distance);
}

constexpr Vector3 Vector3::Project(Vector3 v, Vector3 onNormal)
{
    float sqrLength = Dot(onNormal, onNormal);
    if (sqrLength < Math::Epsilon * Math::Epsilon)
        return zero;
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

constexpr Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

constexpr Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal)
{
    return direction - normal * (2.0f * Dot(direction, normal));
}

inline float Vector3::Angle(Vector3 from, Vector3 to)
{
    // atan2 of |cross| and dot keeps full precision near 0 and 180 degrees, where acos does not.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Math::Rad2Deg;
}

inline float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    return Angle(from, to) * Math::Sign(Dot(axis, Cross(from, to)));
}

inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    float sqrLength = v.SqrMagnitude();
    if (sqrLength <= maxLength * maxLength)
        return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

inline Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                                   float deltaTime, float maxSpeed)
{
    if (deltaTime <= 0.0f)
        return current;
    smoothTime = Math::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 goal = current - change;  // the target as limited by maxSpeed

    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = goal + (change + temp) * decay;

    // Passed the target: stop on it instead of swinging back.
    if (Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = zero;
    }
    return result;
}
