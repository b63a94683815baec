/*
 * Feeds the navigation mesh reader whole, damaged and shortened files and checks that it builds a
 * mesh or refuses with a fitting reason. FileMap walks the intact file once to find where its
 * fields lie. The damage cases change a copy at those offsets, and the copy goes into a guarded
 * buffer before it is read. The last two tests load through NavMesh instead and check the log and
 * the answers of a refused mesh.
 */
#include "NavTestMeshes.h"

#include "platform/engine/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCheck.h"
#include "platform/nav/NavMeshReader.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes out because an offset into the file need not be aligned for T, and a cast
// pointer would also break the aliasing rules. There is no bounds check, so at + sizeof(T) must
// lie within the bytes.
template <class T> T Get(const Bytes& bytes, size_t at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// T sets how many bytes are written, so integer fields name it. Put<uint16_t> with 0xfffe writes
// two bytes, while a deduced int would write four and spoil the next field. The range must already
// exist, as nothing is resized.
template <class T> void Put(Bytes& bytes, size_t at, T value) { std::memcpy(bytes.data() + at, &value, sizeof(T)); }

// Where things lie in the generator's file, found by walking it as its layout says.
struct FileMap {
    // The file starts with four bytes of magic, then the version, the tile count, the mesh
    // parameters and the tiles.
    static constexpr size_t Version = 4;
    static constexpr size_t TileCount = 8;
    static constexpr size_t Params = 12;
    static constexpr size_t FirstTile = Params + sizeof(dtNavMeshParams);

    explicit FileMap(const Bytes& file)
    {
        size_t at = FirstTile;
        // Each tile is a 4-byte size followed by that many bytes. A size of 1000 at offset 40 puts
        // the data at 44 and the next size at 1044. The walk trusts the sizes, so it may only be
        // given an intact file: a size of -4 would never move it on.
        while (at < file.size()) {
            tileSizeAt.push_back(at);
            tileAt.push_back(at + 4);
            at += 4 + static_cast<size_t>(Get<int32_t>(file, at));
        }
        // From here on only the first tile is mapped, so the file must hold at least one. Detour
        // lays out a tile as header, vertices, polygons, links, detail meshes, detail vertices,
        // detail triangles and tree, each padded to 4 bytes. A vertex takes 12 bytes and a detail
        // triangle 4.
        header = Get<dtMeshHeader>(file, tileAt[0]);
        verts = tileAt[0] + static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)));
        polys = verts + static_cast<size_t>(dtAlign4(12 * header.vertCount));
        const size_t links = polys + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * header.polyCount));
        detailMeshes = links + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * header.maxLinkCount));
        const size_t detailVerts =
            detailMeshes + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * header.detailMeshCount));
        detailTris = detailVerts + static_cast<size_t>(dtAlign4(12 * header.detailVertCount));
        bvTree = detailTris + static_cast<size_t>(dtAlign4(4 * header.detailTriCount));
    }

    size_t TileSize(const Bytes& file, size_t t) const { return static_cast<size_t>(Get<int32_t>(file, tileSizeAt[t])); }
    size_t FirstLeaf(const Bytes& file) const
    {
        for (int i = 0; i < header.bvNodeCount; ++i) {
            const size_t at = bvTree + static_cast<size_t>(i) * sizeof(dtBVNode);
            // A leaf of Detour's tree holds a polygon index, which is 0 or more, while inner nodes
            // hold a negative number that tells how far to skip.
            if (Get<dtBVNode>(file, at).i >= 0) return at;
        }
        // 0 can mean that nothing was found because that offset belongs to the file's magic.
        return 0;
    }

    // Where the first polygon edge of tile 0 that links across a seam keeps its neighbour.
    size_t SeamEdge(const Bytes& file) const
    {
        for (int i = 0; i < header.polyCount; ++i) {
            const size_t poly = polys + static_cast<size_t>(i) * sizeof(dtPoly);
            for (int j = 0; j < DT_VERTS_PER_POLYGON; ++j) {
                // Each polygon has one 16-bit neighbour entry per edge, hence the step of 2 bytes.
                const size_t neighbour = poly + offsetof(dtPoly, neis) + static_cast<size_t>(j) * 2;
                // The DT_EXT_LINK bit marks an edge that borders another tile. The low bits then
                // give the side instead of a polygon of this tile.
                if (Get<uint16_t>(file, neighbour) & DT_EXT_LINK) return neighbour;
            }
        }
        return 0;
    }

    // Both lists have one entry per tile, and each data offset lies 4 bytes after its size offset.
    std::vector<size_t> tileSizeAt;
    std::vector<size_t> tileAt;
    // This header and the offsets below describe tile 0 of the intact file. They fit a damaged
    // copy only while no bytes are added or removed in front of them.
    dtMeshHeader header{};
    size_t verts = 0;
    size_t polys = 0;
    size_t detailMeshes = 0;
    size_t detailTris = 0;
    size_t bvTree = 0;
};

// One way to spoil a file. The function changes a copy using offsets from the map, and the reason
// is a part of the message expected from the reader. It is a std::string because some reasons are
// put together at run time from tile sizes.
struct Damage {
    const char* what;
    std::function<void(Bytes&, const FileMap&)> damage;
    std::string reason;
};

class NavMeshReaderTest : public ::testing::Test {
protected:
    // The file must be declared first, since the map and the buffer are built from it. The 64
    // spare bytes leave room for copies that grow, such as the one with a stray byte at the end.
    const Bytes& file = SmallRoads::File();
    FileMap map{file};
    GuardedBytes guarded{file.size() + 64};
};

TEST_F(NavMeshReaderTest, TheGeneratorsFileIsReadWhole)
{
    ASSERT_EQ(map.tileAt.size(), 2u) << "the small mesh should span two tiles";
    std::string reason;
    DetourNavMesh mesh = NavMeshReader::Read(guarded.Place(file), reason);
    ASSERT_TRUE(mesh) << reason;
    int tiles = 0;
    // The mesh may have more slots than tiles, so only slots with a header are counted.
    for (int i = 0; i < static_cast<const dtNavMesh&>(*mesh).getMaxTiles(); ++i) {
        if (static_cast<const dtNavMesh&>(*mesh).getTile(i)->header) ++tiles;
    }
    EXPECT_EQ(tiles, 2);
}

TEST_F(NavMeshReaderTest, EveryDamagedFileIsRefusedWithItsReasonAndReadOnlyWithinItsBytes)
{
    // Read from the intact file because two of the expected messages spell this size out.
    const size_t lastTileSize = map.TileSize(file, 1);
    // The cases run roughly from the front of the file inwards: header, parameters, tile sizes,
    // then the contents of tile 0. Each leaves the rest intact, so the reader gets as far as the
    // check that the case is about. Within the parameters, offset 12 is the tile width, 20 the
    // number of tiles and 24 the number of polygons per tile, so 1 << 20 at offset 20 asks for
    // 1048576 tiles.
    const Damage cases[] = {
        {"empty", [](Bytes& b, const FileMap&) { b.clear(); }, "the file is empty"},
        {"wrong magic", [](Bytes& b, const FileMap&) { b[3] = 'X'; }, "not a road navigation mesh"},
        {"magic alone", [](Bytes& b, const FileMap&) { b.resize(4); }, "cut short in its header"},
        {"version 2", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::Version, 2); }, "version 2; this game reads version 1"},
        {"parameters cut short", [](Bytes& b, const FileMap&) { b.resize(FileMap::FirstTile - 1); }, "the mesh parameters are cut short"},
        {"a tile width that is not a number",
         [](Bytes& b, const FileMap&) { Put(b, FileMap::Params + 12, std::numeric_limits<float>::quiet_NaN()); },
         "bad mesh parameters: the origin or the tile size is out of range"},
        {"room for a million tiles", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::Params + 20, 1 << 20); },
         "bad mesh parameters: room for 1048576 tiles"},
        {"more tiles claimed than present", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::TileCount, 3); },
         "tile 2: its size is cut off"},
        {"more tiles claimed than the bytes can hold", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::TileCount, 1000000); },
         "claims 1000000 tiles, more than its"},
        {"a negative tile count", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::TileCount, -1); }, "claims -1 tiles"},
        {"a tile size of 0", [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.tileSizeAt[0], 0); }, "tile 0: a size of 0"},
        {"a negative tile size", [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.tileSizeAt[0], -4); }, "tile 0: a size of -4"},
        {"a tile size past the end", [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.tileSizeAt[1], 1 << 30); },
         "tile 1: 1073741824 bytes claimed, " + std::to_string(lastTileSize) + " left"},
        {"the last byte cut off", [](Bytes& b, const FileMap&) { b.resize(b.size() - 1); },
         "tile 1: " + std::to_string(lastTileSize) + " bytes claimed, " + std::to_string(lastTileSize - 1) + " left"},
        {"a byte after the last tile", [](Bytes& b, const FileMap&) { b.push_back(0); }, "1 stray bytes after the last tile"},
        {"a tile built for another origin",
         [](Bytes& b, const FileMap&) { Put(b, FileMap::Params, Get<float>(b, FileMap::Params) + 400.0f); },
         "tile 0: its bounds lie outside its cell (0, 0) of this mesh"},
        {"a tile built for another tile size", [](Bytes& b, const FileMap&) { Put(b, FileMap::Params + 12, 200.0f); },
         "tile 0: its bounds lie outside its cell (0, 0) of this mesh"},
        {"a tile with more polygons than the mesh allows", [](Bytes& b, const FileMap&) { Put<int32_t>(b, FileMap::Params + 24, 1); },
         "polygons, the mesh allows 1"},
        {"two tiles at one place",
         [](Bytes& b, const FileMap& m) {
             // Copies tile 0 together with its size field, cuts off tile 1 and appends the copy.
             // The count of 2 stays true, but both tiles now claim the same cell.
             Bytes first(b.begin() + static_cast<long>(m.tileSizeAt[0]), b.begin() + static_cast<long>(m.tileSizeAt[1]));
             b.resize(m.tileSizeAt[1]);
             b.insert(b.end(), first.begin(), first.end());
         },
         "tile 1: another tile already lies at its place"},
        {"not Detour tile data", [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.tileAt[0], 0); }, "tile 0: not Detour tile data"},
        {"tile counts larger than its bytes",
         [](Bytes& b, const FileMap& m) {
             // One more detail vertex needs 12 more bytes than the tile was written with.
             Put<int32_t>(b, m.tileAt[0] + offsetof(dtMeshHeader, detailVertCount), m.header.detailVertCount + 1);
         },
         "tile 0: its counts need"},
        {"an off-mesh connection",
         [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.tileAt[0] + offsetof(dtMeshHeader, offMeshConCount), 1); },
         "tile 0: off-mesh connections"},
        {"a polygon naming a vertex past the tile's",
         [](Bytes& b, const FileMap& m) { Put<uint16_t>(b, m.polys + offsetof(dtPoly, verts), 0xfffe); },
         "tile 0: polygon 0 names a vertex past the tile's vertices"},
        {"a polygon naming a neighbour past the tile's",
         [](Bytes& b, const FileMap& m) {
             // Neighbours are stored counting from 1, with 0 for none. In a tile of 10 polygons,
             // 10 names the last one and 11 is the first value past the end.
             Put<uint16_t>(b, m.polys + offsetof(dtPoly, neis), static_cast<uint16_t>(m.header.polyCount + 1));
         },
         "tile 0: polygon 0 names a neighbour past the tile's polygons"},
        {"a detail triangle with a corner it does not hold", [](Bytes& b, const FileMap& m) { b[m.detailTris] = 255; },
         "tile 0: detail mesh 0 has a triangle corner it does not hold"},
        {"a detail mesh without triangles",
         [](Bytes& b, const FileMap& m) { b[m.detailMeshes + offsetof(dtPolyDetail, triCount)] = 0; },
         "tile 0: detail mesh 0 has no triangle on its polygon's boundary"},
        {"detail triangles with no boundary edge",
         [](Bytes& b, const FileMap& m) {
             // A detail triangle is three corner bytes and a byte of edge flags. Zeroing the
             // fourth byte of every triangle in the mesh leaves none marked as boundary. With
             // triBase 0, triangle 2 has its flags at 2 * 4 + 3 = 11.
             const auto detail = Get<dtPolyDetail>(b, m.detailMeshes);
             for (unsigned t = 0; t < detail.triCount; ++t) b[m.detailTris + (detail.triBase + t) * 4 + 3] = 0;
         },
         "tile 0: detail mesh 0 has no triangle on its polygon's boundary"},
        {"a vertex beyond the world", [](Bytes& b, const FileMap& m) { Put(b, m.verts, 3.0e30f); },
         "tile 0: a vertex that is not a number or lies beyond the world"},
        {"a link to a diagonal neighbour",
         [](Bytes& b, const FileMap& m) { Put<uint16_t>(b, m.SeamEdge(b), static_cast<uint16_t>(DT_EXT_LINK | 1)); },
         "has a link to side 1"},
        {"a tree leaf past the polygons",
         [](Bytes& b, const FileMap& m) { Put<int32_t>(b, m.FirstLeaf(b) + offsetof(dtBVNode, i), m.header.polyCount); },
         "points outside the tile"},
    };
    // These checks must come before the loop. Both searches return 0 when they find nothing, and
    // the tree and link cases would then write near the start of the file and be refused for
    // another reason.
    ASSERT_GT(map.header.bvNodeCount, 0);
    ASSERT_NE(map.FirstLeaf(file), 0u);
    // Detour numbers the eight sides around a tile from 0, and the odd ones are diagonals. That is
    // why the case that writes side 1 into this edge must be refused.
    ASSERT_NE(map.SeamEdge(file), 0u);
    for (const Damage& c : cases) {
        // A new copy each time keeps the damages from adding up and keeps the map's offsets valid.
        Bytes damaged = file;
        c.damage(damaged, map);
        std::string reason;
        DetourNavMesh mesh = NavMeshReader::Read(guarded.Place(damaged), reason);
        EXPECT_FALSE(mesh) << c.what;
        // A refusal for some other reason fails too, so no case can pass because an unrelated
        // check caught it first.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

TEST_F(NavMeshReaderTest, EveryCutOfTheFileIsRefused)
{
    // Tries each length from 0 to one byte short of the whole. ASSERT stops at the first cut that
    // is accepted, which keeps a broken reader from printing a failure for each size.
    for (size_t size = 0; size < file.size(); ++size) {
        std::string reason;
        ASSERT_FALSE(NavMeshReader::Read(guarded.Place({file.data(), size}), reason)) << "cut to " << size << " bytes";
        ASSERT_FALSE(reason.empty());
    }
}

// Whatever a damaged byte makes of the file, the reader refuses it or the routes over what it
// accepted keep their promises (and, built with a sanitizer, read nothing they should not).
TEST_F(NavMeshReaderTest, RandomDamageNeverBreaksTheReaderOrTheRoutes)
{
    // The fixed seed makes a failing round come back when the test is run again with the same
    // standard library.
    std::mt19937 random(47);
    std::uniform_int_distribution<size_t> anyByte(0, file.size() - 1);
    std::uniform_int_distribution<int> anyValue(0, 255);
    std::uniform_int_distribution<int> damagedBytes(1, 4);
    for (int round = 0; round < 1500; ++round) {
        Bytes damaged = file;
        // Changes one to four bytes. A position can be drawn twice or a byte replaced by its own
        // value, so a round may leave the file intact. That does no harm, since accepting a file
        // is allowed here.
        for (int i = damagedBytes(random); i > 0; --i) damaged[anyByte(random)] = static_cast<uint8_t>(anyValue(random));
        const std::span<const uint8_t> placed = guarded.Place(damaged);
        // 0 is the wanted answer both when the bytes are refused and when they are accepted and
        // the routes hold up.
        EXPECT_EQ(CheckNavMeshBytes(placed.data(), placed.size()), 0);
    }
    // The undamaged file goes through the same check, so it is also run on a mesh that the reader
    // is known to accept.
    const std::span<const uint8_t> whole = guarded.Place(file);
    EXPECT_EQ(CheckNavMeshBytes(whole.data(), whole.size()), 0);
}

TEST_F(NavMeshReaderTest, ARefusedMeshIsLoggedOnceWithItsSourceAndReasonAndAnswersNothing)
{
    Bytes damaged = file;
    Put<int32_t>(damaged, FileMap::Version, 2);
    ScopedLogCapture log;
    std::unique_ptr<NavMesh> mesh = NavMesh::FromBytes(damaged, "World/RoadNavMesh.bin");
    // A refused file still gives an object and not null, so callers have to ask IsLoaded.
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->IsLoaded());
    EXPECT_EQ(mesh->RefusedReason(), "version 2; this game reads version 1");
    // Each log entry ends in a newline, so one newline means one entry.
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
    EXPECT_TRUE(log.Contains("World/RoadNavMesh.bin: navigation mesh refused: version 2")) << log.Text();

    EXPECT_FALSE(mesh->FindNearest(SmallRoads::OnTheFirstArm, {30, 5, 30}));
    NavMeshPath path;
    path.status = NavMeshPathStatus::Complete;
    path.corners.push_back(SmallRoads::Bend);
    // A refused mesh hands out no location, so this one is made by hand. The path holds an old
    // result beforehand to show that the call resets it.
    EXPECT_EQ(mesh->CalculatePath(NavMeshLocation{1, SmallRoads::OnTheFirstArm}, SmallRoads::OnTheSecondArm, {30, 5, 30}, path),
              NavMeshPathStatus::Invalid);
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshReaderTest, ALoadedMeshLogsItsTileCount)
{
    // The capture has to be in place before the load, as the line is written while the bytes are
    // read in.
    ScopedLogCapture log;
    std::unique_ptr<NavMesh> mesh = NavMesh::FromBytes(file, "small roads");
    ASSERT_TRUE(mesh->IsLoaded());
    EXPECT_EQ(mesh->TileCount(), 2);
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Navigation mesh small roads: 2 tiles")) << log.Text();
}

} // namespace
