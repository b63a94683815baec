#pragma once

// The straight road the truck-and-trailer benchmarks drive: tiles of triangle mesh, as the game's
// ground is made, plus the same road built on bare Bullet for the "written by hand" side.

#include "platform/math/Vector3.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bench_road {

inline constexpr int Tiles = 7;
inline constexpr float TileLength = 200.0f;
inline constexpr float RoadWidth = 20.0f;

// One road tile of 2 x 20 cells, in the tile's own frame.
inline void RoadTile(std::vector<Vector3>& vertices, std::vector<int>& triangles)
{
    const int across = 2, along = 20;
    for (int z = 0; z <= along; ++z) {
        for (int x = 0; x <= across; ++x) {
            vertices.push_back({-RoadWidth / 2 + RoadWidth * x / across, 0, -TileLength / 2 + TileLength * z / along});
        }
    }
    for (int z = 0; z < along; ++z) {
        for (int x = 0; x < across; ++x) {
            int corner = z * (across + 1) + x;
            triangles.insert(triangles.end(), {corner, corner + across + 1, corner + 1});
            triangles.insert(triangles.end(), {corner + 1, corner + across + 1, corner + across + 2});
        }
    }
}

inline float TileCentre(int tile) { return TileLength * tile - TileLength / 2 + 20; }

// Smooths the road's inner edges and sets the engine's default surface, as the engine does.
inline bool BareContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* first, int firstPart, int firstIndex,
                             const btCollisionObjectWrapper* second, int secondPart, int secondIndex)
{
    if (first->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, first, second, firstPart, firstIndex);
    else if (second->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, second, first, secondPart, secondIndex);
    point.m_combinedFriction = 0.6f;
    point.m_combinedRestitution = 0;
    return true;
}

// A Bullet world with gravity and the road's tiles, as a developer would write it on Bullet alone.
// Whatever the caller adds it removes before this goes.
class BareBulletRoad {
public:
    BareBulletRoad()
        : dispatcher_(&configuration_), world(&dispatcher_, &broadphase_, &solver_, &configuration_)
    {
        RoadTile(vertices_, triangles_);
        for (Vector3 v : vertices_) positions_.insert(positions_.end(), {v.x, v.y, v.z});
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        mesh_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangles_.size() / 3), triangles_.data(), 3 * sizeof(int), static_cast<int>(vertices_.size()),
            positions_.data(), 3 * sizeof(float));
        shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        btGenerateInternalEdgeInfo(shape_.get(), &edges_);
        gContactAddedCallback = BareContactAdded;
        for (int tile = 0; tile < Tiles; ++tile) {
            auto road = std::make_unique<btCollisionObject>();
            road->setCollisionShape(shape_.get());
            road->setCollisionFlags(road->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            road->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, TileCentre(tile))));
            world.addCollisionObject(road.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            roads_.push_back(std::move(road));
        }
    }
    ~BareBulletRoad()
    {
        for (auto& road : roads_) world.removeCollisionObject(road.get());
    }
    BareBulletRoad(const BareBulletRoad&) = delete;
    BareBulletRoad& operator=(const BareBulletRoad&) = delete;

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;

public:
    btDiscreteDynamicsWorld world;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<float> positions_;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
    btTriangleInfoMap edges_;
    std::vector<std::unique_ptr<btCollisionObject>> roads_;
};

} // namespace bench_road
