#pragma once

#include "platform/physics/Collider.h"

#include <vector>

class btTriangleIndexVertexArray;

// A static triangle mesh (roads, terrain, buildings), in its object's local frame. Keep each mesh
// to a tile of a few hundred metres around its object: the object's position carries the
// distance from the origin, the vertices stay small. Under a body it moves with the body but
// does not push it; moving bodies want box, sphere or capsule colliders.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles; // three vertex indices per triangle

    // Replaces the mesh; it takes effect on the next step.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    size_t TriangleCount() const { return triangles.size() / 3; }

    MeshCollider();
    ~MeshCollider() override;

protected:
    ShapeKey CurrentShapeKey() const override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 worldScale) override;
    bool IsConcave() const override { return true; }

private:
    bool Valid() const;

    struct Built;
    std::unique_ptr<Built> built_;
    float version_ = 0;
};
