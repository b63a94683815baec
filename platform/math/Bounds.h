#pragma once

#include "platform/math/Vector3.h"

// An axis-aligned box held as centre and half-size. Faces count as inside.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}

    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

    constexpr bool Contains(Vector3 p) const
    {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    // Boxes that only touch on a face do intersect.
    constexpr bool Intersects(const Bounds& o) const
    {
        const Vector3 lo = Min(), hi = Max(), oLo = o.Min(), oHi = o.Max();
        return lo.x <= oHi.x && hi.x >= oLo.x && lo.y <= oHi.y && hi.y >= oLo.y && lo.z <= oHi.z && hi.z >= oLo.z;
    }

    // Grows to take in the point or box.
    constexpr void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    constexpr void Encapsulate(const Bounds& o)
    {
        SetMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
    }

    // Grows the size (not the half-size) by amount on every axis.
    constexpr void Expand(float amount) { extents += Vector3::one * (amount * 0.5f); }

    // The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, Min()), Max()); }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
