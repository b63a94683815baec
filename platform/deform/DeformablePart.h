#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

class Mesh;
class MeshRenderer;
class Transform;

// A body part that dents: impacts push the vertices of its renderer's mesh in around the impact
// point, and a repair moves them back toward the shape they had before the first dent. The part
// works on a mesh of its own, taken at the first dent, so the renderers that share its mesh (every
// truck of a model, every box of the world) keep their shape.
class DeformablePart final : public Component {
public:
    // The renderer whose mesh dents; by default the one on this object.
    Ref<MeshRenderer> meshRenderer;
    // Metres around the impact point that move, the nearest the most.
    float radius = 1.0f;
    // Metres of dent for each unit of impact strength (a speed in m/s, say) at the impact point.
    float depthPerStrength = 0.01f;
    // No vertex ends up further than this from where it started (metres, in the world), however
    // hard or often the part is hit.
    float maxDeformation = 0.15f;

    // Pushes the vertices within radius of worldPoint along worldDirection (the way the surface
    // gives) by strength times depthPerStrength, fading out toward the radius. A strength of 0
    // or less, or no direction, does nothing.
    void Dent(Vector3 worldPoint, Vector3 worldDirection, float strength);
    // Moves every vertex the given share of the way back: 100 restores the original shape
    // exactly, 0 leaves it; values outside 0..100 are clamped.
    void Repair(float percent);

    // How far the most moved vertex stands from its original place (metres, in the world).
    float MaxOffset() const;
    bool IsDented() const { return MaxOffset() > 0; }
    // The mesh the part dents; none until the first dent (or without a renderer).
    std::shared_ptr<Mesh> DentedMesh() const { return mesh_; }

private:
    MeshRenderer* Renderer() const;
    // Where the mesh's vertices live: the renderer's object.
    const Transform& MeshFrame() const;
    // Makes the renderer draw a copy of its mesh that only this part changes.
    bool TakeOwnMesh();
    Vector3 ClampedOffset(Vector3 localOffset) const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<Vector3> original_;
};
