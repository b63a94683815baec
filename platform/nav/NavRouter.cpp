#include "platform/nav/NavRouter.h"

#include "platform/nav/NavTileCheck.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "the road mesh uses Detour's 32-bit polygon references");

namespace {

// Across everything the tile checks let in: the search for the nearest reachable point covers all
// the start reaches.
constexpr float ReachEverywhere = 2.0f * NavFarthestCoordinate;

// Detour's nearest-point search follows a null edge when no distance to the point is below
// FLT_MAX, as for a point that is not a number or lies far enough away.
bool IsQueryPoint(Vector3 p)
{
    return std::abs(p.x) <= NavFarthestCoordinate && std::abs(p.y) <= NavFarthestCoordinate && std::abs(p.z) <= NavFarthestCoordinate;
}

// Detour visits every grid cell a search box covers: a box over a million cells would stall the game.
bool IsSearchBox(Vector3 halfExtents, const dtNavMeshParams& params)
{
    if (!(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0) || !IsQueryPoint(halfExtents)) return false;
    const double cellsX = 2.0 * halfExtents.x / params.tileWidth + 2.0;
    const double cellsZ = 2.0 * halfExtents.z / params.tileHeight + 2.0;
    return cellsX * cellsZ <= 1.0e6;
}

std::array<float, 3> ToDetour(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromDetour(const float* v) { return {v[0], v[1], v[2]}; }

} // namespace

void NavRouter::QueryFree::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavRouter::NavRouter(DetourNavMesh mesh)
    : mesh_(std::move(mesh)), query_(dtAllocNavMeshQuery()), filter_(std::make_unique<dtQueryFilter>())
{
    filter_->setIncludeFlags(DrivableFlag);
    filter_->setExcludeFlags(0);
    ready_ = mesh_ && query_ && dtStatusSucceed(query_->init(mesh_.get(), SearchNodes));
    if (ready_) {
        polygons_.resize(MaxPathPolygons);
        reachable_.resize(SearchNodes);
        cornerPoints_.resize(3 * MaxCorners);
    }
}

NavRouter::~NavRouter() = default;

int NavRouter::TileCount() const
{
    if (!mesh_) return 0;
    const dtNavMesh& mesh = *mesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        if (mesh.getTile(i)->header) ++count;
    }
    return count;
}

std::optional<NavMeshLocation> NavRouter::FindNearest(Vector3 point, Vector3 halfExtents) const
{
    if (!ready_ || !IsQueryPoint(point) || !IsSearchBox(halfExtents, *mesh_->getParams())) return std::nullopt;
    const auto centre = ToDetour(point);
    const auto extents = ToDetour(halfExtents);
    dtPolyRef polygon = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(centre.data(), extents.data(), filter_.get(), &polygon, nearest)) || polygon == 0) {
        return std::nullopt;
    }
    return NavMeshLocation{polygon, FromDetour(nearest)};
}

bool NavRouter::FindPolygons(const NavMeshLocation& from, const NavMeshLocation& to, int& count)
{
    const auto start = ToDetour(from.point);
    const auto end = ToDetour(to.point);
    count = 0;
    const dtStatus status = query_->findPath(from.polygon, to.polygon, start.data(), end.data(), filter_.get(), polygons_.data(),
                                             &count, MaxPathPolygons);
    return dtStatusSucceed(status) && count > 0;
}

NavMeshLocation NavRouter::NearestReachable(const NavMeshLocation& from, Vector3 target)
{
    const auto start = ToDetour(from.point);
    const auto goal = ToDetour(target);
    int count = 0;
    // A search that spreads from the start to everything connected to it (as far as the node pool goes).
    query_->findPolysAroundCircle(from.polygon, start.data(), ReachEverywhere, filter_.get(), reachable_.data(), nullptr, nullptr,
                                  &count, SearchNodes);
    NavMeshLocation best = from;
    float bestDistance = dtVdistSqr(start.data(), goal.data());
    for (int i = 0; i < count; ++i) {
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(reachable_[i], goal.data(), closest, nullptr))) continue;
        const float distance = dtVdistSqr(closest, goal.data());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {reachable_[i], FromDetour(closest)};
        }
    }
    return best;
}

NavMeshPathStatus NavRouter::CalculatePath(const NavMeshLocation& from, Vector3 target, Vector3 halfExtents, NavMeshPath& path,
                                           int maxCorners)
{
    path.Clear();
    if (!ready_ || !IsQueryPoint(from.point) || !IsQueryPoint(target) || !IsSearchBox(halfExtents, *mesh_->getParams()) ||
        !query_->isValidPolyRef(from.polygon, filter_.get())) {
        return path.status;
    }

    bool partial = false;
    std::optional<NavMeshLocation> end = FindNearest(target, halfExtents);
    if (!end) {
        partial = true;
        end = NearestReachable(from, target);
    }
    int count = 0;
    if (!FindPolygons(from, *end, count)) return path.status;
    if (polygons_[count - 1] != end->polygon) {
        // Detour stopped short: the target's polygon is cut off from the start (Detour then ends
        // at the polygon its estimate liked best), or the route outgrew the node pool or the
        // polygon buffer. The path ends at that last polygon's point nearest the target.
        partial = true;
        const auto goal = ToDetour(target);
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(polygons_[count - 1], goal.data(), closest, nullptr))) return path.status;
        end = NavMeshLocation{polygons_[count - 1], FromDetour(closest)};
    }

    const auto start = ToDetour(from.point);
    const auto finish = ToDetour(end->point);
    const int cornerLimit = std::clamp(maxCorners, 1, MaxCorners);
    int corners = 0;
    const dtStatus status = query_->findStraightPath(start.data(), finish.data(), polygons_.data(), count, cornerPoints_.data(),
                                                     nullptr, nullptr, &corners, cornerLimit);
    if (dtStatusFailed(status) || corners == 0) return path.status;
    if (status & DT_BUFFER_TOO_SMALL) partial = true;
    path.corners.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) path.corners.push_back(FromDetour(&cornerPoints_[3 * static_cast<size_t>(i)]));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return path.status;
}
