#include "platform/nav/NavTileCheck.h"

#include <recastnavigation/DetourNavMesh.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

int64_t Align4(int64_t size) { return (size + 3) & ~int64_t{3}; }

// A vertex as Detour stores it.
struct Vertex {
    float v[3];
};

// Detail triangle flags: two bits per edge, the low one set on the polygon's boundary.
constexpr uint8_t AnyBoundaryEdge = DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;

// Where each array of a tile starts, in the order Detour lays them out after the header.
struct TileLayout {
    int64_t verts = 0;
    int64_t polys = 0;
    int64_t detailMeshes = 0;
    int64_t detailVerts = 0;
    int64_t detailTris = 0;
    int64_t bvTree = 0;
    int64_t end = 0;
};

TileLayout LayoutOf(const dtMeshHeader& header)
{
    TileLayout at;
    at.verts = Align4(sizeof(dtMeshHeader));
    at.polys = at.verts + Align4(int64_t{sizeof(float)} * 3 * header.vertCount);
    const int64_t links = at.polys + Align4(int64_t{sizeof(dtPoly)} * header.polyCount);
    at.detailMeshes = links + Align4(int64_t{sizeof(dtLink)} * header.maxLinkCount);
    at.detailVerts = at.detailMeshes + Align4(int64_t{sizeof(dtPolyDetail)} * header.detailMeshCount);
    at.detailTris = at.detailVerts + Align4(int64_t{sizeof(float)} * 3 * header.detailVertCount);
    at.bvTree = at.detailTris + Align4(int64_t{4} * header.detailTriCount);
    const int64_t offMesh = at.bvTree + Align4(int64_t{sizeof(dtBVNode)} * header.bvNodeCount);
    at.end = offMesh + Align4(int64_t{sizeof(dtOffMeshConnection)} * header.offMeshConCount);
    return at;
}

// Tile bytes come unaligned from the file: every structure is copied out before it is read.
template <class T> T ReadAt(std::span<const uint8_t> bytes, int64_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

bool Fail(std::string& reason, std::string text)
{
    reason = std::move(text);
    return false;
}

// False for NaN too.
bool IsCoordinate(float value) { return std::abs(value) <= NavFarthestCoordinate; }

bool AllCoordinates(const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!IsCoordinate(values[i])) return false;
    }
    return true;
}

bool CoordinatesAt(std::span<const uint8_t> bytes, int64_t offset, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        if (!IsCoordinate(ReadAt<float>(bytes, offset + i * int64_t{sizeof(float)}))) return false;
    }
    return true;
}

Vertex ReadVertex(std::span<const uint8_t> tile, int64_t verts, int index)
{
    return ReadAt<Vertex>(tile, verts + int64_t{index} * int64_t{sizeof(Vertex)});
}

bool CheckHeader(const dtMeshHeader& header, const dtNavMeshParams& params, std::string& reason)
{
    if (header.magic != DT_NAVMESH_MAGIC) return Fail(reason, "not Detour tile data");
    if (header.version != DT_NAVMESH_VERSION) {
        return Fail(reason, "Detour tile version " + std::to_string(header.version) + ", not " + std::to_string(DT_NAVMESH_VERSION));
    }
    const int counts[] = {header.polyCount, header.vertCount, header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount, header.offMeshConCount};
    for (int count : counts) {
        if (count < 0) return Fail(reason, "a negative count in its header");
    }
    if (header.offMeshConCount != 0 || header.offMeshBase != header.polyCount) {
        return Fail(reason, "off-mesh connections, which the road mesh never has");
    }
    if (header.polyCount > params.maxPolys) {
        return Fail(reason, std::to_string(header.polyCount) + " polygons, the mesh allows " + std::to_string(params.maxPolys));
    }
    // Detour writes the end of the link list even when a tile needs no links.
    if (header.maxLinkCount < 1) return Fail(reason, "no room for links");
    if (!AllCoordinates(header.bmin, 3) || !AllCoordinates(header.bmax, 3) || !std::isfinite(header.walkableHeight) ||
        !std::isfinite(header.walkableRadius) || !std::isfinite(header.walkableClimb) || !std::isfinite(header.bvQuantFactor)) {
        return Fail(reason, "a value in its header that is not a number or lies beyond the world");
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = header.bmax[axis] - header.bmin[axis];
        // Queries quantise box corners into 16 bits with this factor.
        if (extent < 0 || header.bvQuantFactor < 0 || header.bvQuantFactor * extent + 1 >= 65535.0f) {
            return Fail(reason, "bounds its tree cannot quantise");
        }
    }
    // A tile made for another origin or tile size lies elsewhere than its place in the grid says.
    const double slackX = params.tileWidth * 0.001;
    const double slackZ = params.tileHeight * 0.001;
    const double cellX = params.orig[0] + double{params.tileWidth} * header.x;
    const double cellZ = params.orig[2] + double{params.tileHeight} * header.y;
    if (header.bmin[0] < cellX - slackX || header.bmax[0] > cellX + params.tileWidth + slackX || header.bmin[2] < cellZ - slackZ ||
        header.bmax[2] > cellZ + params.tileHeight + slackZ) {
        return Fail(reason, "its bounds lie outside its cell (" + std::to_string(header.x) + ", " + std::to_string(header.y) +
                                ") of this mesh");
    }
    return true;
}

bool CheckPolygons(std::span<const uint8_t> tile, const dtMeshHeader& header, const TileLayout& at, std::string& reason)
{
    for (int i = 0; i < header.polyCount; ++i) {
        const auto poly = ReadAt<dtPoly>(tile, at.polys + int64_t{i} * int64_t{sizeof(dtPoly)});
        const std::string which = "polygon " + std::to_string(i);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) {
            return Fail(reason, which + " has " + std::to_string(poly.vertCount) + " corners");
        }
        if (poly.getType() != DT_POLYTYPE_GROUND) return Fail(reason, which + " is not a ground polygon");
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= header.vertCount) return Fail(reason, which + " names a vertex past the tile's vertices");
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short neighbour = poly.neis[j];
            // 0 is a wall, an external link names a side; anything else is a polygon of this tile, plus one.
            if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour > header.polyCount) {
                return Fail(reason, which + " names a neighbour past the tile's polygons");
            }
            // Recast links across the four seams only (Detour leaves a diagonal link's portal unset),
            // and Detour places a link along its edge by dividing by the edge's length on the seam.
            if (neighbour & DT_EXT_LINK) {
                const int side = neighbour & ~DT_EXT_LINK;
                if (side != 0 && side != 2 && side != 4 && side != 6) {
                    return Fail(reason, which + " has a link to side " + std::to_string(side));
                }
                const int axis = side == 0 || side == 4 ? 2 : 0;
                const Vertex a = ReadVertex(tile, at.verts, poly.verts[j]);
                const Vertex b = ReadVertex(tile, at.verts, poly.verts[(j + 1) % poly.vertCount]);
                if (a.v[axis] == b.v[axis]) return Fail(reason, which + " has a seam edge of no length");
            }
        }
    }
    return true;
}

bool CheckDetail(std::span<const uint8_t> tile, const dtMeshHeader& header, const TileLayout& at, std::string& reason)
{
    // Queries read the detail mesh of every ground polygon by the polygon's index.
    if (header.detailMeshCount < header.polyCount) {
        return Fail(reason,
                    std::to_string(header.detailMeshCount) + " detail meshes for " + std::to_string(header.polyCount) + " polygons");
    }
    for (int i = 0; i < header.polyCount; ++i) {
        const auto poly = ReadAt<dtPoly>(tile, at.polys + int64_t{i} * int64_t{sizeof(dtPoly)});
        const auto detail = ReadAt<dtPolyDetail>(tile, at.detailMeshes + int64_t{i} * int64_t{sizeof(dtPolyDetail)});
        const std::string which = "detail mesh " + std::to_string(i);
        if (int64_t{detail.vertBase} + detail.vertCount > header.detailVertCount) {
            return Fail(reason, which + " reaches past the detail vertices");
        }
        if (int64_t{detail.triBase} + detail.triCount > header.detailTriCount) {
            return Fail(reason, which + " reaches past the detail triangles");
        }
        // A triangle corner below the polygon's corner count is a polygon vertex, above it a detail vertex.
        const int corners = poly.vertCount + detail.vertCount;
        bool boundary = false;
        for (int t = 0; t < detail.triCount; ++t) {
            const int64_t triangle = at.detailTris + (int64_t{detail.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                if (tile[static_cast<size_t>(triangle + k)] >= corners) {
                    return Fail(reason, which + " has a triangle corner it does not hold");
                }
            }
            boundary = boundary || (tile[static_cast<size_t>(triangle + 3)] & AnyBoundaryEdge) != 0;
        }
        if (!boundary) return Fail(reason, which + " has no triangle on its polygon's boundary");
    }
    if (!CoordinatesAt(tile, at.detailVerts, int64_t{3} * header.detailVertCount)) {
        return Fail(reason, "a detail vertex that is not a number or lies beyond the world");
    }
    return true;
}

bool CheckTree(std::span<const uint8_t> tile, const dtMeshHeader& header, const TileLayout& at, std::string& reason)
{
    for (int i = 0; i < header.bvNodeCount; ++i) {
        const auto node = ReadAt<dtBVNode>(tile, at.bvTree + int64_t{i} * int64_t{sizeof(dtBVNode)});
        // A leaf names a polygon; an inner node names how far to skip forward past its children.
        if (node.i >= 0 ? node.i >= header.polyCount : (node.i == INT_MIN || -node.i > header.bvNodeCount)) {
            return Fail(reason, "tree node " + std::to_string(i) + " points outside the tile");
        }
    }
    return true;
}

} // namespace

bool CheckNavTile(std::span<const uint8_t> tile, const dtNavMeshParams& params, std::string& reason)
{
    if (tile.size() < sizeof(dtMeshHeader)) return Fail(reason, "shorter than a tile header");
    const auto header = ReadAt<dtMeshHeader>(tile, 0);
    if (!CheckHeader(header, params, reason)) return false;
    const TileLayout at = LayoutOf(header);
    if (at.end != static_cast<int64_t>(tile.size())) {
        return Fail(reason, "its counts need " + std::to_string(at.end) + " bytes, it has " + std::to_string(tile.size()));
    }
    if (!CoordinatesAt(tile, at.verts, int64_t{3} * header.vertCount)) {
        return Fail(reason, "a vertex that is not a number or lies beyond the world");
    }
    return CheckPolygons(tile, header, at, reason) && CheckDetail(tile, header, at, reason) && CheckTree(tile, header, at, reason);
}
