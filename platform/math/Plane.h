#pragma once

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

#include <cmath>

// The points p with Dot(normal, p) + distance == 0; normal has unit length and points to the
// positive side.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 normal, float distance) : normal(normal.Normalized()), distance(distance) {}
    Plane(Vector3 normal, Vector3 point) : normal(normal.Normalized()), distance(-Vector3::Dot(this->normal, point)) {}
    // Through three points; the normal is Cross(b - a, c - a), so a clockwise triangle seen from
    // the front (in our left-handed frame) faces the viewer.
    Plane(Vector3 a, Vector3 b, Vector3 c) : Plane(Vector3::Cross(b - a, c - a), a) {}

    constexpr float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    constexpr bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    constexpr Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    constexpr Plane Flipped() const
    {
        Plane r;
        r.normal = -normal;
        r.distance = -distance;
        return r;
    }

    // Distance along the ray to the plane. False when the ray is parallel or the plane lies
    // behind its origin; enter is then 0 or the (negative) distance behind.
    bool Raycast(const Ray& ray, float& enter) const
    {
        const float along = Vector3::Dot(ray.direction, normal);
        if (std::fabs(along) < Math::Epsilon) {
            enter = 0.0f;
            return false;
        }
        enter = -GetDistanceToPoint(ray.origin) / along;
        return enter > 0.0f;
    }
};
