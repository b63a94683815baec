#pragma once

#include "platform/math/MathUtil.h"
#include "platform/math/Vector3.h"

#include <cmath>

// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
//
// Conventions, in our left-handed frame (x right, y up, z forward), angles in degrees:
// - a positive angle about an axis turns by the left-hand rule: about +y it turns forward toward
//   +x (yaw right), about +x it turns forward toward -y (pitch down), about +z it turns +x toward +y;
// - Euler angles (x pitch, y yaw, z roll) apply z first, then x, then y:
//   FromEuler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {}; }

    static Quaternion FromEuler(float pitchX, float yawY, float rollZ);
    static Quaternion FromEuler(Vector3 degrees) { return FromEuler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of FromEuler, each in [0, 360). Facing straight up or down the yaw takes
    // the whole turn and the roll is 0.
    Vector3 ToEuler() const;

    // Identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The short way: angle in [0, 180]; an identity gives angle 0 and axis right.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // Turns +z onto forward and keeps +y as close to up as it can. Identity for a zero forward;
    // when up is parallel to forward the shortest turn from +z is used.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // The shortest turn taking direction from onto direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The rotation whose columns are the given orthonormal axes (the images of x, y and z).
    static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);

    // Conjugate over squared length: the reverse turn, also for a not quite unit quaternion.
    Quaternion Inverse() const;
    // Unit length; identity for a zero quaternion.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees of the turn between two rotations, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    // Same rotation within toleranceDegrees; q and -q are the same rotation.
    static bool Approximately(Quaternion a, Quaternion b, float toleranceDegrees = 1e-3f);

    // Normalised linear blend, the short way; t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Constant angular speed blend, the short way; t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from toward to by at most maxDegrees and never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    // The images of the axes under this rotation.
    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
};

// Composition: (a * b) * v == a * (b * v), so b turns first.
constexpr Quaternion operator*(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v (q unit length): v + 2w(u x v) + 2u x (u x v), u the vector part.
constexpr Vector3 operator*(Quaternion q, Vector3 v)
{
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Exact components; use Quaternion::Approximately to compare rotations.
constexpr bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

constexpr Quaternion operator-(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

inline Quaternion Quaternion::FromEuler(float pitchX, float yawY, float rollZ)
{
    // yaw * pitch * roll multiplied out on the half angles.
    const float hx = pitchX * 0.5f * Math::Deg2Rad;
    const float hy = yawY * 0.5f * Math::Deg2Rad;
    const float hz = rollZ * 0.5f * Math::Deg2Rad;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

inline Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    const Vector3 unitAxis = axis.Normalized();
    if (unitAxis == Vector3::zero)
        return Identity();
    const float half = degrees * 0.5f * Math::Deg2Rad;
    const Vector3 v = unitAxis * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

inline Quaternion Quaternion::Inverse() const
{
    const float sqrLength = Dot(*this, *this);
    if (sqrLength == 0.0f)
        return Identity();
    const float s = 1.0f / sqrLength;
    return {-x * s, -y * s, -z * s, w * s};
}

inline Quaternion Quaternion::Normalized() const
{
    const float length = std::sqrt(Dot(*this, *this));
    if (length < Math::Epsilon)
        return Identity();
    const float s = 1.0f / length;
    return {x * s, y * s, z * s, w * s};
}

inline bool Quaternion::Approximately(Quaternion a, Quaternion b, float toleranceDegrees)
{
    return Angle(a, b) <= toleranceDegrees;
}

inline Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return LerpUnclamped(a, b, Math::Clamp01(t));
}

inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return SlerpUnclamped(a, b, Math::Clamp01(t));
}

inline Vector3 Quaternion::Forward() const { return *this * Vector3::forward; }
inline Vector3 Quaternion::Right() const { return *this * Vector3::right; }
inline Vector3 Quaternion::Up() const { return *this * Vector3::up; }
