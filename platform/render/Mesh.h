#pragma once

#include "platform/engine/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class PrimitiveMesh { None, Box, Cylinder, Sphere, Plane, Quad };

// Triangles in object space. Front faces wind clockwise seen from outside, the engine's
// left-handed convention. Each submesh takes the material of the same slot.
class Mesh final : public Object {
public:
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    // One index list per submesh.
    std::vector<std::vector<uint32_t>> submeshes{1};

    // Kept until the arrays change: every renderer asks for it every frame.
    Bounds LocalBounds() const;
    int TriangleCount() const;
    // Call after changing the arrays, so the GPU copy is refreshed.
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }

    // Shared unit primitives, the sizes of the editor's: box 1 m, sphere diameter 1 m, cylinder
    // 1 m across and 2 m tall, plane 10 x 10 m facing up, quad 1 x 1 m facing -z.
    static std::shared_ptr<Mesh> Primitive(PrimitiveMesh kind);
    static std::shared_ptr<Mesh> MakeBox(Vector3 size);
    static std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> MakePlane(float size, int cells);
    static std::shared_ptr<Mesh> MakeQuad(float size);

    // Our mesh file: JSON {"positions": [x, y, z, ...], "normals": [...], "uvs": [u, v, ...],
    // "submeshes": [[i0, i1, i2, ...], ...]}. None when the file is missing or malformed.
    // Loads of one path share the mesh while anything holds it.
    static std::shared_ptr<Mesh> LoadFile(const std::string& path);

private:
    static std::shared_ptr<Mesh> ReadFile(const std::string& path);

    uint64_t version_ = 1;
    // What LocalBounds last found, and for which version and vertex array.
    mutable Bounds boundsCache_{};
    mutable uint64_t boundsVersion_ = 0;
    mutable size_t boundsCount_ = 0;
};
