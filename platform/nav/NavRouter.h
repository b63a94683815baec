#pragma once

#include "platform/math/Vector3.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/nav/NavMeshReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

// A polygon of the mesh (Detour's 32-bit polygon reference) and a point on it.
struct NavMeshLocation {
    uint32_t polygon = 0;
    Vector3 point;
};

// Routes over one mesh that the reader accepted: one Detour query, its filter and the buffers
// that every route shares. Free of the engine, so that tools and a fuzzer can use it as is.
class NavRouter {
public:
    // Detour's largest node pool: enough for a route across the whole world.
    static constexpr int SearchNodes = 65535;
    static constexpr int MaxPathPolygons = 16384;
    static constexpr int MaxCorners = 2048;
    // The flag the world generator gives every drivable polygon.
    static constexpr unsigned short DrivableFlag = 1;

    explicit NavRouter(DetourNavMesh mesh);
    ~NavRouter();
    NavRouter(const NavRouter&) = delete;
    NavRouter& operator=(const NavRouter&) = delete;

    // False only when Detour could not allocate its query; every query then finds nothing.
    bool IsReady() const { return ready_; }
    int TileCount() const;

    // The nearest point of a drivable polygon within the box of these half sizes around the point.
    // None for a point beyond the world (NavTileCheck.h) or a box over more than a million tiles.
    std::optional<NavMeshLocation> FindNearest(Vector3 point, Vector3 halfExtents) const;

    // The string-pulled path from a location on the mesh toward the target. Complete when the
    // polygon nearest the target (within the box) is reached. Partial when Detour reports that
    // polygon cut off (the path ends on the last polygon Detour reached, at its point nearest the
    // target), when no polygon lies near the target (the path goes to the point nearest the
    // target of all the start reaches), or when the node pool or the buffers run out. Invalid when the start is not
    // on this mesh, or for points and boxes FindNearest refuses. The corners go to path.
    NavMeshPathStatus CalculatePath(const NavMeshLocation& from, Vector3 target, Vector3 halfExtents, NavMeshPath& path,
                                    int maxCorners = MaxCorners);

    const dtNavMesh& DetourMesh() const { return *mesh_; }
    dtNavMesh& DetourMesh() { return *mesh_; }

private:
    struct QueryFree {
        void operator()(dtNavMeshQuery* query) const;
    };

    // The polygons from the start to the end's polygon, or as far toward it as Detour gets.
    bool FindPolygons(const NavMeshLocation& from, const NavMeshLocation& to, int& count);
    // Of every polygon the start reaches, the point nearest the target.
    NavMeshLocation NearestReachable(const NavMeshLocation& from, Vector3 target);

    DetourNavMesh mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    bool ready_ = false;
    std::vector<uint32_t> polygons_;
    std::vector<uint32_t> reachable_;
    std::vector<float> cornerPoints_;
};
