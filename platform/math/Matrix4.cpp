/*
 * Builds, takes apart and inverts 4x4 transforms that act on column vectors, with the translation
 * in column 3. TRS starts from Rotate, and GetScale and GetRotation recover its parts from the
 * columns. The projections map depth to 0..1 for a view that looks along +z, which is the space
 * LookAt produces. Determinant and Inverse share one set of 2x2 minors, so the order of those
 * minors must match in all the formulas that index them.
 */
#include "platform/math/Matrix4.h"

#include <cmath>

namespace {

// The 2x2 minors of rows 0-1 (low) and rows 2-3 (high) for the column pairs (0,1) (0,2) (0,3)
// (1,2) (1,3) (2,3). The determinant and every cofactor of a 4x4 matrix are sums of their products.
struct Minors {
    float low[6];
    float high[6];
};

Minors MinorsOf(const Matrix4& a)
{
    // Pairs i and 5 - i together cover all four columns, which is how a low minor finds its
    // complementary high one. Reordering this table breaks the determinant and the inverse.
    constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    Minors s{};
    for (int i = 0; i < 6; ++i) {
        const int c0 = pairs[i][0], c1 = pairs[i][1];
        s.low[i] = a(0, c0) * a(1, c1) - a(0, c1) * a(1, c0);
        s.high[i] = a(2, c0) * a(3, c1) - a(2, c1) * a(3, c0);
    }
    return s;
}

float DeterminantFrom(const Minors& s)
{
    // Laplace expansion along rows 0-1: each low minor times its complementary high minor.
    return s.low[0] * s.high[5] - s.low[1] * s.high[4] + s.low[2] * s.high[3] + s.low[3] * s.high[2] -
           s.low[4] * s.high[1] + s.low[5] * s.high[0];
}

}  // namespace

// Scaling the columns applies the scale before the rotation, and the position comes last. Without
// rotation, scale 2 and position x = 5 take a point at x = 1 to 7.
Matrix4 Matrix4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Matrix4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    // The elements are stored column by column, so 12 to 14 are the top three of column 3.
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// Expects a unit quaternion, as nothing here normalises it. For 90 degrees about z, z * z and w *
// z are both 0.5, so column 0 becomes (0, 1, 0): x turns to y. The last row and column keep the
// identity values of a new matrix.
Matrix4 Matrix4::Rotate(Quaternion q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

// The planes must differ and the aspect must not be 0, since both are divided by. A field of view
// of 90 degrees gives focal 1.
Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    const float focal = 1.0f / std::tan(fovYDegrees * 0.5f * Math::Deg2Rad);
    const float depthScale = farPlane / (farPlane - nearPlane);
    Matrix4 r = Zero();
    r(0, 0) = focal / aspect;
    r(1, 1) = focal;
    // z_clip = (z - near) * far / (far - near), w_clip = z: depth 0 at near, 1 at far.
    r(2, 2) = depthScale;
    // With near 1 and far 5 the scale is 1.25: z = 1 gives 1.25 - 1.25 = 0, and z = 5 gives 5,
    // which divided by w = 5 is 1.
    r(2, 3) = -nearPlane * depthScale;
    r(3, 2) = 1.0f;
    return r;
}

// Opposite bounds must differ. With left 0 and right 800, x = 0 lands on -1 and x = 800 on 1. The
// last row stays that of the identity, so w is untouched and depth is linear.
Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    Matrix4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 1.0f / (farPlane - nearPlane);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -nearPlane / (farPlane - nearPlane);
    return r;
}

Matrix4 Matrix4::LookAt(Vector3 eye, Vector3 target, Vector3 up)
{
    // The inverse of the camera's rigid pose: transposed rotation, then the eye moved to the origin.
    const Quaternion rotation = Quaternion::LookRotation(target - eye, up);
    const Vector3 axes[3] = {rotation.Right(), rotation.Up(), rotation.Forward()};
    Matrix4 r;
    for (int row = 0; row < 3; ++row) {
        r(row, 0) = axes[row].x;
        r(row, 1) = axes[row].y;
        r(row, 2) = axes[row].z;
        // Makes the eye itself map to the origin on each axis.
        r(row, 3) = -Vector3::Dot(axes[row], eye);
    }
    return r;
}

Vector3 Matrix4::GetScale() const
{
    const Vector3 x = GetColumn(0).XYZ(), y = GetColumn(1).XYZ(), z = GetColumn(2).XYZ();
    // A negative triple product means the axes are mirrored. The lengths cannot tell which axis
    // was flipped, so x takes the sign: a scale of (1, -2, 1) reads back as (-1, 2, 1).
    const float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {x.Magnitude() * mirror, y.Magnitude(), z.Magnitude()};
}

Quaternion Matrix4::GetRotation() const
{
    const Vector3 scale = GetScale();
    // A collapsed axis has no direction to recover, and dividing by its length would fail.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        return Quaternion::Identity();
    // Dividing by the signed x scale also takes out the mirroring, which a rotation cannot
    // express.
    return Quaternion::FromAxes(GetColumn(0).XYZ() / scale.x, GetColumn(1).XYZ() / scale.y,
                                GetColumn(2).XYZ() / scale.z);
}

float Matrix4::Determinant() const { return DeterminantFrom(MinorsOf(*this)); }

Matrix4 Matrix4::Inverse() const
{
    const Minors s = MinorsOf(*this);
    const float det = DeterminantFrom(s);
    // Only an exact zero counts as singular, and the caller gets the zero matrix as the sign of
    // it.
    if (det == 0.0f)
        return Zero();
    const float k = 1.0f / det;
    const Matrix4& a = *this;
    const float* lo = s.low;
    const float* hi = s.high;

    // The adjugate (transposed cofactors), each cofactor a row entry times a complementary minor.
    Matrix4 r;
    // Columns 0 and 1 of the result use the high minors, columns 2 and 3 the low ones. For a
    // uniform scale of 2 the determinant is 8 and hi[5] is 2, so this entry is 2 * 2 / 8 = 0.5.
    r(0, 0) = (a(1, 1) * hi[5] - a(1, 2) * hi[4] + a(1, 3) * hi[3]) * k;
    r(0, 1) = (-a(0, 1) * hi[5] + a(0, 2) * hi[4] - a(0, 3) * hi[3]) * k;
    r(0, 2) = (a(3, 1) * lo[5] - a(3, 2) * lo[4] + a(3, 3) * lo[3]) * k;
    r(0, 3) = (-a(2, 1) * lo[5] + a(2, 2) * lo[4] - a(2, 3) * lo[3]) * k;
    r(1, 0) = (-a(1, 0) * hi[5] + a(1, 2) * hi[2] - a(1, 3) * hi[1]) * k;
    r(1, 1) = (a(0, 0) * hi[5] - a(0, 2) * hi[2] + a(0, 3) * hi[1]) * k;
    r(1, 2) = (-a(3, 0) * lo[5] + a(3, 2) * lo[2] - a(3, 3) * lo[1]) * k;
    r(1, 3) = (a(2, 0) * lo[5] - a(2, 2) * lo[2] + a(2, 3) * lo[1]) * k;
    r(2, 0) = (a(1, 0) * hi[4] - a(1, 1) * hi[2] + a(1, 3) * hi[0]) * k;
    r(2, 1) = (-a(0, 0) * hi[4] + a(0, 1) * hi[2] - a(0, 3) * hi[0]) * k;
    r(2, 2) = (a(3, 0) * lo[4] - a(3, 1) * lo[2] + a(3, 3) * lo[0]) * k;
    r(2, 3) = (-a(2, 0) * lo[4] + a(2, 1) * lo[2] - a(2, 3) * lo[0]) * k;
    r(3, 0) = (-a(1, 0) * hi[3] + a(1, 1) * hi[1] - a(1, 2) * hi[0]) * k;
    r(3, 1) = (a(0, 0) * hi[3] - a(0, 1) * hi[1] + a(0, 2) * hi[0]) * k;
    r(3, 2) = (-a(3, 0) * lo[3] + a(3, 1) * lo[1] - a(3, 2) * lo[0]) * k;
    r(3, 3) = (a(2, 0) * lo[3] - a(2, 1) * lo[1] + a(2, 2) * lo[0]) * k;
    return r;
}
