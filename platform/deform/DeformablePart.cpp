/*
 * Moves mesh vertices on impact and keeps their starting positions, so that dents can be limited,
 * measured and undone. Dent calls TakeOwnMesh first, which fills mesh_ and original_ together;
 * Repair and MaxOffset then pair the two by index, so their lengths must stay equal. Vertices are
 * stored in the renderer's local space while depths and distances are in the world, and MeshFrame
 * supplies the conversion.
 */
#include "platform/deform/DeformablePart.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(DeformablePart, FIELD(meshRenderer), FIELD(radius), FIELD(depthPerStrength), FIELD(maxDeformation))

MeshRenderer* DeformablePart::Renderer() const
{
    if (MeshRenderer* linked = meshRenderer.Get()) return linked;
    return Owner().GetComponent<MeshRenderer>();
}

const Transform& DeformablePart::MeshFrame() const
{
    const MeshRenderer* renderer = Renderer();
    return renderer ? renderer->transform() : transform();
}

// If the renderer has been given another mesh since, that one is copied and becomes the new
// original shape; dents in the old copy are left behind.
bool DeformablePart::TakeOwnMesh()
{
    MeshRenderer* renderer = Renderer();
    if (!renderer) return false;
    // Still ours: the renderer draws the copy made at the first dent.
    if (mesh_ && renderer->SharedMesh() == mesh_) return true;
    const std::shared_ptr<Mesh> shared = renderer->SharedMesh();
    if (!shared) return false;
    mesh_ = std::make_shared<Mesh>(*shared);
    original_ = mesh_->positions;
    renderer->SetMesh(mesh_);
    return true;
}

Vector3 DeformablePart::ClampedOffset(Vector3 localOffset) const
{
    // The bound is in the world, where a dent is seen; the mesh lives in the scaled object space.
    const Transform& frame = MeshFrame();
    const Vector3 world = frame.TransformVector(localOffset);
    const float length = world.Magnitude();
    // An offset of 0.3 with a limit of 0.15 is scaled by 0.5, which keeps its direction.
    if (length <= maxDeformation) return localOffset;
    return frame.InverseTransformVector(world * (std::max(maxDeformation, 0.0f) / length));
}

void DeformablePart::Dent(Vector3 worldPoint, Vector3 worldDirection, float strength)
{
    // NaN strengths fail this test too.
    if (!(strength > 0) || !(radius > 0) || worldDirection.SqrMagnitude() <= 0) return;
    if (!TakeOwnMesh()) return;
    // With the default fields, strength 10 gives 0.1 and strength 20 is cut from 0.2 to 0.15.
    const float depth = std::min(strength * depthPerStrength, std::max(maxDeformation, 0.0f));
    const Vector3 push = worldDirection.Normalized() * depth;
    const Transform& frame = MeshFrame();
    const Vector3 localPush = frame.InverseTransformVector(push);
    bool changed = false;
    for (size_t i = 0; i < mesh_->positions.size(); ++i) {
        const float distance = (frame.TransformPoint(mesh_->positions[i]) - worldPoint).Magnitude();
        if (distance >= radius) continue;
        // Smooth fall-off: full depth at the point, none at the radius.
        const float share = 1.0f - distance / radius;
        // Halfway to the radius the share is 0.5, and squared it leaves a quarter of the depth.
        const Vector3 moved = mesh_->positions[i] + localPush * (share * share);
        // The limit applies to the whole offset from the original, not to this push alone, so
        // repeated hits can't add up past it.
        mesh_->positions[i] = original_[i] + ClampedOffset(moved - original_[i]);
        changed = true;
    }
    if (changed) mesh_->MarkChanged();
}

void DeformablePart::Repair(float percent)
{
    if (!mesh_ || std::isnan(percent)) return;
    // The percentage applies to the dent that is left: two repairs of 50 leave a quarter of it.
    const float kept = 1.0f - std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    for (size_t i = 0; i < mesh_->positions.size(); ++i) {
        // A full repair copies the originals back with no arithmetic in between.
        mesh_->positions[i] = kept == 0 ? original_[i] : original_[i] + (mesh_->positions[i] - original_[i]) * kept;
    }
    mesh_->MarkChanged();
}

float DeformablePart::MaxOffset() const
{
    if (!mesh_) return 0;
    const Transform& frame = MeshFrame();
    float furthest = 0;
    for (size_t i = 0; i < mesh_->positions.size(); ++i) {
        furthest = std::max(furthest, frame.TransformVector(mesh_->positions[i] - original_[i]).Magnitude());
    }
    return furthest;
}
