/*
 * Places a light-throwing volume in the scene and enters it in the current RenderWorld while
 * enabled. ClipFrom builds its projection matrix from the current pose and fields, and NearestTo
 * cuts a list of projectors down to those closest to a point.
 */
#include "platform/render/Projector.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>

REGISTER_COMPONENT(Projector, FIELD(fieldOfView), FIELD(aspectRatio), FIELD(nearClipPlane), FIELD(farClipPlane),
                   FIELD(ignoreLayers), FIELD(color), FIELD(intensity), FIELD(cookie))

void Projector::OnEnable() { RenderWorld::Current().Add(*this); }
void Projector::OnDisable() { RenderWorld::Current().Remove(*this); }

std::vector<Projector*> Projector::AllEnabled() { return RenderWorld::Current().Projectors(); }

Matrix4 Projector::ClipFrom(Vector3 origin) const
{
    const Transform& pose = transform();
    // Scale is fixed at one, so the object's own scale does not stretch the volume. A projector at
    // x = 10000 with origin x = 9990 gets an offset of 10; positions must have the same origin
    // subtracted before they are multiplied.
    const Matrix4 view = Matrix4::TRS(pose.Position() - origin, pose.Rotation(), Vector3::one).Inverse();
    // A degenerate volume would divide by zero; keep it thin instead.
    const float nearPlane = std::max(nearClipPlane, 1e-3f);
    // Relies on the near plane already being clamped: near 0.1 and far 0.05 give a far plane of
    // 0.101.
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    const float fov = std::clamp(fieldOfView, 1e-2f, 179.0f);
    return Matrix4::Perspective(fov, std::max(aspectRatio, 1e-3f), nearPlane, farPlane) * view;
}

std::vector<const Projector*> Projector::NearestTo(const std::vector<Projector*>& projectors, Vector3 position, size_t count)
{
    std::vector<const Projector*> nearest(projectors.begin(), projectors.end());
    const auto distance = [position](const Projector* projector) {
        return (projector->transform().Position() - position).SqrMagnitude();
    };
    // Squared distances sort the same way without a square root, and the stable sort keeps equally
    // distant projectors in their given order.
    std::stable_sort(nearest.begin(), nearest.end(),
                     [&distance](const Projector* a, const Projector* b) { return distance(a) < distance(b); });
    if (nearest.size() > count) nearest.resize(count);
    return nearest;
}
