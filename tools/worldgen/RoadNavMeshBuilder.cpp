/*
 * Turns road quads into a tiled Detour navigation mesh held in one byte buffer. Build snaps the
 * origin to the tile grid, hands the quads out as triangles to the tiles they touch, runs
 * BuildTile on those in turn and, once all have succeeded, writes the header and the tile data.
 * BuildTile follows Recast's fixed order: voxels, filters, regions, contours, polygons. A tile
 * with nothing walkable isn't an error; a failed step ends the whole build with its reason in
 * error, and file keeps what it held before.
 */
#include "tools/worldgen/RoadNavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Recast and Detour objects have their own free functions. These deleters let unique_ptr call the
// right one on every early return of BuildTile.
struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };
struct DetourFree { void operator()(unsigned char* p) const { dtFree(p); } };

using TileKey = std::pair<int, int>;

// Flat triangles at height 0, wound so that Recast sees them facing up.
void AddTriangle(std::vector<float>& vertices, std::vector<int>& triangles, Vec2 a, Vec2 b, Vec2 c)
{
    // The y part of the cross product (b - a) x (c - a). For a (0, 0), b (1, 0), c (0, 1) it is
    // -1, so b and c change places; a triangle facing down would fail Recast's slope test and not
    // become walkable.
    double up = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    if (up < 0) std::swap(b, c);
    int first = static_cast<int>(vertices.size() / 3);
    for (Vec2 v : {a, b, c}) {
        vertices.push_back(static_cast<float>(v.x));
        vertices.push_back(0.0f);
        vertices.push_back(static_cast<float>(v.z));
    }
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

// Writes the value's memory as it stands, so T must be trivially copyable, and a reader needs the
// same byte order and, for dtNavMeshParams, the same struct layout.
template <class T> void Append(std::vector<unsigned char>& file, const T& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    file.insert(file.end(), bytes, bytes + sizeof(T));
}

struct TileInput {
    std::vector<float> vertices;
    std::vector<int> triangles;
};

// One tile through the Recast pipeline; empty data when nothing walkable is left in it.
bool BuildTile(rcContext& context, const TileInput& input, int tileX, int tileZ, const float origin[2],
               std::vector<unsigned char>& tileData, std::string& error)
{
    using B = RoadNavMeshBuilder;
    rcConfig config{};
    config.cs = B::CellSize;
    config.ch = B::CellHeight;
    config.walkableSlopeAngle = 45.0f;
    // Recast takes these in cells, while Detour's parameters further down take world units. Height
    // rounds up to 20 and radius up to 1, so the agent is never taken for smaller than it is;
    // climb rounds down, 2.5 to 2, so it isn't credited with a higher step.
    config.walkableHeight = static_cast<int>(std::ceil(B::AgentHeight / B::CellHeight));
    config.walkableClimb = static_cast<int>(std::floor(B::AgentClimb / B::CellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(B::AgentRadius / B::CellSize));
    config.maxEdgeLen = 0; // long straight road edges stay single edges: far fewer vertices to triangulate
    config.maxSimplificationError = 1.3f;
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = 6;
    config.tileSize = B::TileCells;
    // The border is rasterized but cut from the result, so that erosion and regions at a tile's
    // edge take the roads beyond it into account. It comes to 4 cells, or 8 units, which makes the
    // grid 208 cells wide. Build computes the same border for handing out quads, and the two must
    // stay equal.
    config.borderSize = config.walkableRadius + 3;
    config.width = config.tileSize + config.borderSize * 2;
    config.height = config.width;
    config.detailSampleDist = B::CellSize * 8; // the world is flat: few height samples do
    config.detailSampleMaxError = B::CellHeight;
    const float tileWorld = B::TileCells * B::CellSize;
    config.bmin[0] = origin[0] + tileX * tileWorld - config.borderSize * B::CellSize;
    config.bmin[1] = -2.0f;
    config.bmin[2] = origin[1] + tileZ * tileWorld - config.borderSize * B::CellSize;
    config.bmax[0] = origin[0] + (tileX + 1) * tileWorld + config.borderSize * B::CellSize;
    config.bmax[1] = 6.0f;
    config.bmax[2] = origin[1] + (tileZ + 1) * tileWorld + config.borderSize * B::CellSize;

    const int vertexCount = static_cast<int>(input.vertices.size() / 3);
    const int triangleCount = static_cast<int>(input.triangles.size() / 3);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs, config.ch)) {
        // The comma operator stores the reason first and then yields false as the result.
        return error = "navigation mesh: no heightfield", false;
    }
    // Zero means unwalkable; the next call marks only the triangles within the slope limit.
    std::vector<unsigned char> areas(triangleCount, 0);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, input.vertices.data(), vertexCount, input.triangles.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, input.vertices.data(), vertexCount, input.triangles.data(), areas.data(),
                              triangleCount, *solid, config.walkableClimb)) {
        return error = "navigation mesh: rasterizing failed", false;
    }
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    // Erosion trims about one cell, 2 units, off the road edges. It changes the areas from which
    // the regions are built, so it has to come first.
    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&context, config.walkableRadius, *compact) ||
        // Monotone partitioning is many times faster than watershed and good enough for roads.
        !rcBuildRegionsMonotone(&context, *compact, config.borderSize, config.minRegionArea, config.mergeRegionArea)) {
        return error = "navigation mesh: regions failed", false;
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours)) {
        return error = "navigation mesh: contours failed", false;
    }
    // tileData is still empty here, and Build leaves out a tile without data.
    if (contours->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!mesh || !detail || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *mesh) ||
        !rcBuildPolyMeshDetail(&context, *mesh, *compact, config.detailSampleDist, config.detailSampleMaxError, *detail)) {
        return error = "navigation mesh: polygons failed", false;
    }
    if (mesh->npolys == 0) return true;
    // Detour's default query filter accepts only polygons that share a flag with it, so one left
    // at 0 can't carry a route.
    for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = B::AgentHeight;
    params.walkableRadius = B::AgentRadius;
    params.walkableClimb = B::AgentClimb;
    params.tileX = tileX;
    params.tileY = tileZ;
    // Recast has already taken the border off the polygon mesh's bounds, unlike config.bmin and
    // config.bmax, so neighbouring tiles meet edge to edge.
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* raw = nullptr;
    int size = 0;
    // Detour allocates the buffer, so it must go back through dtFree; tileData gets its own copy
    // first.
    if (!dtCreateNavMeshData(&params, &raw, &size)) return error = "navigation mesh: tile data failed", false;
    std::unique_ptr<unsigned char, DetourFree> data(raw);
    tileData.assign(data.get(), data.get() + size);
    return true;
}

} // namespace

bool RoadNavMeshBuilder::Build(const std::vector<RoadNetwork::Quad>& quads, std::vector<unsigned char>& file,
                               std::string& error) const
{
    if (quads.empty()) return error = "navigation mesh: no roads", false;
    Vec2 min{1e9, 1e9};
    for (const auto& quad : quads) {
        for (Vec2 corner : quad) min = {std::min(min.x, corner.x), std::min(min.z, corner.z)};
    }
    const float tileWorld = TileCells * CellSize;
    // Floor rounds towards minus infinity, so negative coordinates work too: with tiles of 400, a
    // minimum of -130 gives an origin of -400, and road corners fall in tiles from 0 up.
    const float origin[2] = {static_cast<float>(std::floor(min.x / tileWorld) * tileWorld),
                             static_cast<float>(std::floor(min.z / tileWorld) * tileWorld)};
    // Each quad goes to every tile its box (grown by the tile border) touches.
    const double border = (std::ceil(AgentRadius / CellSize) + 3) * CellSize;
    std::map<TileKey, TileInput> tiles;
    for (const auto& quad : quads) {
        Vec2 lo{1e9, 1e9};
        Vec2 hi{-1e9, -1e9};
        for (Vec2 c : quad) {
            lo = {std::min(lo.x, c.x), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.z, c.z)};
        }
        // With the origin at 0, a road from x = 380 to 395 reaches 403 with the border, so it goes
        // to tile 1 as well as tile 0. A road starting at 3 gives -5 and so tile -1, which the
        // loop raises to 0 because no road lies inside that tile.
        int x0 = static_cast<int>(std::floor((lo.x - border - origin[0]) / tileWorld));
        int x1 = static_cast<int>(std::floor((hi.x + border - origin[0]) / tileWorld));
        int z0 = static_cast<int>(std::floor((lo.z - border - origin[1]) / tileWorld));
        int z1 = static_cast<int>(std::floor((hi.z + border - origin[1]) / tileWorld));
        for (int x = std::max(0, x0); x <= x1; ++x) {
            for (int z = std::max(0, z0); z <= z1; ++z) {
                TileInput& input = tiles[{x, z}];
                // Splitting along corners 0 and 2 needs the corners in order round the quad, as
                // RoadNetwork::Walk pushes them.
                AddTriangle(input.vertices, input.triangles, quad[0], quad[1], quad[2]);
                AddTriangle(input.vertices, input.triangles, quad[0], quad[2], quad[3]);
            }
        }
    }

    rcContext context(false);
    std::vector<std::vector<unsigned char>> built;
    for (const auto& [key, input] : tiles) {
        std::vector<unsigned char> data;
        if (!BuildTile(context, input, key.first, key.second, origin, data, error)) return false;
        if (!data.empty()) built.push_back(std::move(data));
    }

    // Tile and polygon bits share the 22 bits a 32-bit polygon reference leaves beside its salt.
    int tileBits = 1;
    while ((1 << tileBits) < static_cast<int>(built.size())) ++tileBits;
    dtNavMeshParams params{};
    params.orig[0] = origin[0];
    params.orig[1] = 0;
    params.orig[2] = origin[1];
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);

    file.clear();
    file.insert(file.end(), {'R', 'D', 'N', 'M'});
    Append(file, int32_t{1});
    Append(file, static_cast<int32_t>(built.size()));
    Append(file, params);
    for (const auto& data : built) {
        Append(file, static_cast<int32_t>(data.size()));
        file.insert(file.end(), data.begin(), data.end());
    }
    return true;
}
