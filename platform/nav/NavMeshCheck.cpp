/*
 * Drives the reader and router over one input and aborts on a broken result. Tiles that survive
 * reading each supply a location, and those locations become the start and targets of the routes.
 * A refused mesh, or one with no location found, ends the run early with 0.
 */
#include "platform/nav/NavMeshCheck.h"

#include "platform/nav/NavMeshReader.h"
#include "platform/nav/NavRouter.h"

#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

void CheckPromises(const NavMeshPath& path, int maxCorners)
{
    const bool hasCorners = !path.corners.empty();
    // Checks both directions: a valid status without corners aborts, and so does an invalid one
    // with corners.
    if ((path.status != NavMeshPathStatus::Invalid) != hasCorners) std::abort();
    if (path.corners.size() > static_cast<size_t>(maxCorners)) std::abort();
}

} // namespace

int CheckNavMeshBytes(const uint8_t* data, size_t size)
{
    std::string reason;
    DetourNavMesh mesh = NavMeshReader::Read(std::span<const uint8_t>(data, size), reason);
    if (!mesh) return 0;
    NavRouter router(std::move(mesh));

    std::vector<NavMeshLocation> tileCentres;
    Vector3 lowest{1e30f, 1e30f, 1e30f};
    const dtNavMesh& detour = router.DetourMesh();
    for (int i = 0; i < detour.getMaxTiles(); ++i) {
        const dtMeshHeader* header = detour.getTile(i)->header;
        // An empty tile slot has no header.
        if (!header) continue;
        const Vector3 low{header->bmin[0], header->bmin[1], header->bmin[2]};
        const Vector3 high{header->bmax[0], header->bmax[1], header->bmax[2]};
        lowest = {std::min(lowest.x, low.x), std::min(lowest.y, low.y), std::min(lowest.z, low.z)};
        // The box spans the tile's bounds: x from 0 to 100 gives centre 50 and half size 50.
        if (auto found = router.FindNearest((low + high) * 0.5f, (high - low) * 0.5f)) tileCentres.push_back(*found);
    }
    if (tileCentres.empty()) return 0;

    NavMeshPath path;
    const NavMeshLocation& first = tileCentres.front();
    for (const NavMeshLocation& other : tileCentres) {
        router.CalculatePath(first, other.point, {1, 1, 1}, path);
        CheckPromises(path, NavRouter::MaxCorners);
    }
    // Lies 1000 below the lowest x and z, far more than the half size of 1 searched around it.
    const Vector3 offTheMesh = lowest - Vector3{1000, 0, 1000};
    router.CalculatePath(first, offTheMesh, {1, 1, 1}, path);
    CheckPromises(path, NavRouter::MaxCorners);
    // Two corners at most, so a route with more bends has to be cut short.
    router.CalculatePath(first, tileCentres.back().point, {1, 1, 1}, path, 2);
    CheckPromises(path, 2);
    return 0;
}
