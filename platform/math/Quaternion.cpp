#include "platform/math/Quaternion.h"

namespace {

// Rotation matrix entries (row, column) of a unit quaternion, only those ToEuler needs.
struct EulerEntries {
    float m00, m01, m10, m11, m12, m20, m21;
};

EulerEntries EntriesOf(Quaternion q)
{
    return {1.0f - 2.0f * (q.y * q.y + q.z * q.z),
            2.0f * (q.x * q.y - q.w * q.z),
            2.0f * (q.x * q.y + q.w * q.z),
            1.0f - 2.0f * (q.x * q.x + q.z * q.z),
            2.0f * (q.y * q.z - q.w * q.x),
            2.0f * (q.x * q.z - q.w * q.y),
            2.0f * (q.y * q.z + q.w * q.x)};
}

// Below this cos(pitch) the rotation faces straight up or down and roll and yaw share one axis.
// Float noise in cos(pitch) at the poles stays under 1e-6; calling a pose with a larger cos(pitch)
// a pole costs up to 180 degrees of roll times cos(pitch) radians, so keep the threshold small.
constexpr float GimbalCosine = 5e-6f;

}  // namespace

Vector3 Quaternion::ToEuler() const
{
    // M = Ry(yaw) Rx(pitch) Rz(roll) gives m12 = -sin(pitch), (m10, m11) = cos(pitch) (sin, cos)(roll).
    const EulerEntries m = EntriesOf(Normalized());
    const float cosPitch = std::sqrt(m.m10 * m.m10 + m.m11 * m.m11);
    const float pitch = std::atan2(-m.m12, cosPitch);
    const float roll = cosPitch > GimbalCosine ? std::atan2(m.m10, m.m11) : 0.0f;

    // Yaw from M Rz(-roll) = Ry Rx, whose first column is (cos yaw, 0, -sin yaw). These entries
    // stay well conditioned near the poles, so the three angles rebuild the rotation exactly
    // even where roll alone is noise.
    const float sinRoll = std::sin(roll), cosRoll = std::cos(roll);
    const float yaw = std::atan2(m.m21 * sinRoll - m.m20 * cosRoll, m.m00 * cosRoll - m.m01 * sinRoll);

    return {Math::WrapDegrees360(pitch * Math::Rad2Deg), Math::WrapDegrees360(yaw * Math::Rad2Deg),
            Math::WrapDegrees360(roll * Math::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const
{
    Quaternion q = Normalized();
    if (q.w < 0.0f)
        q = -q;
    const Vector3 v{q.x, q.y, q.z};
    const float sinHalf = v.Magnitude();
    degrees = 2.0f * std::atan2(sinHalf, q.w) * Math::Rad2Deg;
    axis = sinHalf > Math::Epsilon ? v / sinHalf : Vector3::right;
}

Quaternion Quaternion::FromAxes(Vector3 right, Vector3 up, Vector3 forward)
{
    // Matrix to quaternion, dividing by the largest of the four candidates for accuracy.
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(1.0f + trace);
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    const Vector3 f = forward.Normalized();
    if (f == Vector3::zero)
        return Identity();
    const Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::zero)
        return FromToRotation(Vector3::forward, f);
    return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    const Vector3 f = from.Normalized();
    const Vector3 t = to.Normalized();
    if (f == Vector3::zero || t == Vector3::zero)
        return Identity();
    const float cosAngle = Vector3::Dot(f, t);
    if (cosAngle < -1.0f + 1e-6f) {
        // Opposite: any axis perpendicular to from does; prefer one in a fixed plane.
        Vector3 axis = Vector3::Cross(Vector3::right, f);
        if (axis.SqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::up, f);
        return AngleAxis(180.0f, axis);
    }
    // Half-way quaternion: (sin a n, 1 + cos a) has the half angle once normalised.
    const Vector3 c = Vector3::Cross(f, t);
    return Quaternion{c.x, c.y, c.z, 1.0f + cosAngle}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The relative turn conj(a) * b; atan2 keeps precision for tiny angles where acos does not.
    const Quaternion r = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    const float sinHalf = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(r.w)) * Math::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    if (Dot(a, b) < 0.0f)
        b = -b;
    return Quaternion{Math::LerpUnclamped(a.x, b.x, t), Math::LerpUnclamped(a.y, b.y, t),
                      Math::LerpUnclamped(a.z, b.z, t), Math::LerpUnclamped(a.w, b.w, t)}
        .Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    float cosAngle = Dot(a, b);
    if (cosAngle < 0.0f) {
        b = -b;
        cosAngle = -cosAngle;
    }
    // Nearly the same rotation: sin(angle) would vanish, and the straight blend is as good.
    if (cosAngle > 0.9995f)
        return LerpUnclamped(a, b, t);
    const float angle = std::acos(cosAngle);
    const float sinAngle = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sinAngle;
    const float wb = std::sin(t * angle) / sinAngle;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees)
{
    const float angle = Angle(from, to);
    if (angle == 0.0f || angle <= maxDegrees)
        return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}
