#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

// Draws a mesh with one material per submesh. The mesh is a primitive, a mesh file, or one
// given at run time. GetMaterial hands out a material of this renderer's own (copied from the
// shared one the first time), so tinting one truck never tints its twin.
class MeshRenderer final : public Component {
public:
    PrimitiveMesh primitive = PrimitiveMesh::None;
    std::string meshFile;  // used when primitive is None
    std::vector<MaterialPtr> materials;
    bool castShadows = true;

    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<Mesh> SharedMesh() const;
    void SetMesh(std::shared_ptr<Mesh> mesh);

    // This renderer's own material in the slot (made when the slot is empty).
    MaterialPtr GetMaterial(size_t slot = 0);
    // The material as shared with others; none when the slot is empty.
    MaterialPtr SharedMaterial(size_t slot = 0) const;
    // Puts a material in the slot as it is, shared with whoever else holds it.
    void SetSharedMaterial(size_t slot, MaterialPtr material);

    Bounds WorldBounds() const;

private:
    std::shared_ptr<Mesh> ResolveMesh() const;

    mutable std::shared_ptr<Mesh> mesh_;
    mutable PrimitiveMesh resolvedPrimitive_ = PrimitiveMesh::None;
    mutable std::string resolvedFile_;
    bool meshSetAtRunTime_ = false;
    std::vector<bool> ownsMaterial_;
};
