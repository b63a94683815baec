/*
 * Ties a scene object to its mesh and materials, and enters it in the current RenderWorld while
 * enabled. SharedMesh turns the primitive or file fields into a mesh and keeps the result until
 * they change, and WorldBounds measures through it. SetMesh ends that link to the fields.
 * Materials stay shared per slot until GetMaterial replaces one with a private copy, tracked by a
 * flag per slot.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

REGISTER_ENUM(PrimitiveMesh, {"None", 0}, {"Box", 1}, {"Cylinder", 2}, {"Sphere", 3}, {"Plane", 4}, {"Quad", 5})
REGISTER_COMPONENT(MeshRenderer, FIELD(primitive), FIELD(meshFile), FIELD(materials), FIELD(castShadows))

void MeshRenderer::OnEnable() { RenderWorld::Current().Add(*this); }
void MeshRenderer::OnDisable() { RenderWorld::Current().Remove(*this); }

std::shared_ptr<Mesh> MeshRenderer::ResolveMesh() const
{
    // A primitive wins over a file name when both are set.
    if (primitive != PrimitiveMesh::None) return Mesh::Primitive(primitive);
    if (meshFile.empty()) return nullptr;
    return Mesh::LoadFile(meshFile);
}

// The fields may change after creation (content is read after the component is made), so the
// mesh follows them until one is set at run time.
std::shared_ptr<Mesh> MeshRenderer::SharedMesh() const
{
    // A file that failed to load is not tried again until a field changes, which spares a disk
    // read on each call.
    if (!meshSetAtRunTime_ && (resolvedPrimitive_ != primitive || resolvedFile_ != meshFile || (!mesh_ && primitive != PrimitiveMesh::None))) {
        resolvedPrimitive_ = primitive;
        resolvedFile_ = meshFile;
        mesh_ = ResolveMesh();
    }
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh)
{
    mesh_ = std::move(mesh);
    // Set for a null mesh too, so passing none leaves the renderer without a mesh instead of
    // returning it to its fields.
    meshSetAtRunTime_ = true;
}

MaterialPtr MeshRenderer::GetMaterial(size_t slot)
{
    if (materials.size() <= slot) materials.resize(slot + 1);
    // The materials list is public and may have grown on its own, so the flags are brought to its
    // length before use; new slots start as not owned.
    ownsMaterial_.resize(materials.size(), false);
    MaterialPtr& material = materials[slot];
    if (!ownsMaterial_[slot]) {
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        ownsMaterial_[slot] = true;
    }
    return material;
}

MaterialPtr MeshRenderer::SharedMaterial(size_t slot) const { return slot < materials.size() ? materials[slot] : nullptr; }

void MeshRenderer::SetSharedMaterial(size_t slot, MaterialPtr material)
{
    if (materials.size() <= slot) materials.resize(slot + 1);
    ownsMaterial_.resize(materials.size(), false);
    materials[slot] = std::move(material);
    // Clearing the flag makes the next GetMaterial copy this material instead of handing out the
    // shared one for changes.
    ownsMaterial_[slot] = false;
}

Bounds MeshRenderer::WorldBounds() const
{
    const std::shared_ptr<Mesh> mesh = SharedMesh();
    if (!mesh) return Bounds(transform().Position(), Vector3::zero);
    const Bounds local = mesh->LocalBounds();
    const Matrix4 toWorld = transform().LocalToWorld();
    // The box of the transformed box: each world extent sums the absolute basis contributions.
    const Vector3 centre = toWorld.MultiplyPoint3x4(local.center);
    Vector3 extents;
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values keep opposite contributions from cancelling. A unit box turned 45
        // degrees about y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707, and doubling
        // turns extents into the full size, 1.414.
        extents[axis] = std::fabs(toWorld(axis, 0)) * local.extents.x + std::fabs(toWorld(axis, 1)) * local.extents.y +
                        std::fabs(toWorld(axis, 2)) * local.extents.z;
    }
    return Bounds(centre, extents * 2.0f);
}
