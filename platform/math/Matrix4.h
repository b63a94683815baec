#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

// A 4x4 float matrix, column-major: element (row, col) is m[col * 4 + row], so m uploads to
// OpenGL as is. Points are columns multiplied on the right: (a * b) * p == a * (b * p).
//
// Perspective, Ortho and LookAt follow the engine's left-handed frame: view space has x right,
// y up and looks down +z, and clip depth runs from 0 at the near plane to w at the far plane.
// The renderer converts to OpenGL's clip depth (-w..w, z' = 2z - w) in one place, never here.
struct Matrix4 {
    // Identity by default, so a fresh transform does nothing.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 Identity() { return {}; }
    static constexpr Matrix4 Zero();

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetColumn(int col, Vector4 v);

    // Scale first, then rotate, then translate.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static constexpr Matrix4 Translate(Vector3 offset);
    static Matrix4 Rotate(Quaternion rotation);
    static constexpr Matrix4 Scale(Vector3 scale);

    // Projection of a vertical field of view (degrees); aspect is width / height.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // The view matrix (world to view) of a camera at eye facing target; up as in LookRotation.
    static Matrix4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up);

    // Full 4x4 transform with the divide by w (for projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform, ignoring the bottom row: faster for TRS matrices.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Rotation and scale only, no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    // The general inverse; the zero matrix when this one is singular.
    Matrix4 Inverse() const;
    constexpr Matrix4 Transposed() const;

    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of a TRS matrix without shear; a mirroring scale is put on x.
    Quaternion GetRotation() const;
    // Lengths of the basis columns, x negative when the matrix mirrors. Lossy under shear.
    Vector3 GetScale() const;
};

constexpr Matrix4 Matrix4::Zero()
{
    Matrix4 r;
    for (float& e : r.m)
        e = 0.0f;
    return r;
}

constexpr void Matrix4::SetColumn(int col, Vector4 v)
{
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
}

constexpr Matrix4 Matrix4::Translate(Vector3 offset)
{
    Matrix4 r;
    r.m[12] = offset.x;
    r.m[13] = offset.y;
    r.m[14] = offset.z;
    return r;
}

constexpr Matrix4 Matrix4::Scale(Vector3 scale)
{
    Matrix4 r;
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    return r;
}

constexpr Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r = Matrix4::Zero();
    for (int col = 0; col < 4; ++col)
        for (int k = 0; k < 4; ++k) {
            const float bk = b.m[col * 4 + k];
            for (int row = 0; row < 4; ++row)
                r.m[col * 4 + row] += a.m[k * 4 + row] * bk;
        }
    return r;
}

constexpr Vector4 operator*(const Matrix4& a, Vector4 v)
{
    return a.GetColumn(0) * v.x + a.GetColumn(1) * v.y + a.GetColumn(2) * v.z + a.GetColumn(3) * v.w;
}

constexpr bool operator==(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

inline Vector3 Matrix4::MultiplyPoint(Vector3 p) const
{
    const Vector4 h = *this * Vector4{p, 1.0f};
    // w is 0 only for points on the eye plane of a projection; leave those undivided.
    return h.w != 0.0f ? h.XYZ() / h.w : h.XYZ();
}

constexpr Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

constexpr Vector3 Matrix4::MultiplyVector(Vector3 v) const
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

constexpr Matrix4 Matrix4::Transposed() const
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(col, row) = (*this)(row, col);
    return r;
}
