/*
 * Turns a triangle mesh into a Bullet mesh shape, with the object's world scale worked into a copy
 * of the vertices. SetMesh stores new arrays and raises a version; that version and the array
 * sizes form the shape key, whose change marks the shape as outdated. MakeShape checks the
 * indices, then builds the shape over arrays that built_ keeps alive.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

REGISTER_COMPONENT(MeshCollider, FIELD(isTrigger), FIELD(friction), FIELD(bounciness), FIELD(vertices), FIELD(triangles))

// Bullet reads the triangles in place, so the scaled copy lives as long as the shape.
struct MeshCollider::Built {
    std::vector<float> positions;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    // The shape holds a bare pointer to this map as well, so it shares the arrays' lifetime.
    std::unique_ptr<btTriangleInfoMap> edges;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles)
{
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    version_ += 1;
}

Collider::ShapeKey MeshCollider::CurrentShapeKey() const
{
    // Only sizes and the version are compared, not contents: moving a vertex in place leaves the
    // key unchanged, whereas SetMesh always raises the version.
    return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), version_, 0, 0, 0, 0, 0};
}

bool MeshCollider::Valid() const
{
    // Bullet follows the indices without checking them, so they are all checked here. Seven
    // indices are not whole triples, and with 4 vertices the highest valid index is 3.
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    for (int index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return false;
    }
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 worldScale)
{
    if (!Valid()) {
        // A mesh with neither vertices nor triangles gets the empty shape without an error; one
        // with vertices alone is reported.
        if (!triangles.empty() || !vertices.empty()) {
            Log::Error("MeshCollider on '", Owner().name, "': triangles must be index triples within the ",
                       vertices.size(), " vertices");
        }
        built_.reset();
        return std::make_unique<btEmptyShape>();
    }
    auto built = std::make_unique<Built>();
    built->positions.reserve(vertices.size() * 3);
    for (Vector3 vertex : vertices) {
        Vector3 scaled = Vector3::Scale(vertex, worldScale);
        built->positions.insert(built->positions.end(), {scaled.x, scaled.y, scaled.z});
    }
    built->indices = triangles;
    // The pointers are taken only after both vectors are filled, since growing them could move
    // their storage. The strides are three ints for a triangle and three floats for a vertex.
    built->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(built->indices.size() / 3), built->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), built->positions.data(), static_cast<int>(3 * sizeof(float)));
    // The constructor builds its tree from the arrays at once, so they must be complete by now;
    // true asks for quantized, smaller tree nodes.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(built->array.get(), true);
    // Which edges are inside the surface, so a body sliding across them is not kicked up by them.
    built->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), built->edges.get());
    // Moving the owner leaves the Built object where it is on the heap, so the pointers the shape
    // took stay valid.
    built_ = std::move(built);
    return shape;
}
