#include "WorldSurvey.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

struct NavMeshFree { void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); } };
struct QueryFree { void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); } };

// Reads the generator's file: "RDNM", version, tile count, the mesh parameters, then each tile's
// size and data. Empty on any mismatch, with the reason.
std::unique_ptr<dtNavMesh, NavMeshFree> ReadNavMesh(const std::string& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto take = [&](void* out, size_t size) {
        if (at + size > bytes.size()) return false;
        std::memcpy(out, bytes.data() + at, size);
        at += size;
        return true;
    };
    char magic[4];
    int32_t version = 0;
    int32_t tiles = 0;
    dtNavMeshParams params{};
    if (!take(magic, 4) || std::memcmp(magic, "RDNM", 4) != 0 || !take(&version, 4) || version != 1 || !take(&tiles, 4) ||
        !take(&params, sizeof params)) {
        error = file + ": not a road navigation mesh";
        return nullptr;
    }
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        error = file + ": bad mesh parameters";
        return nullptr;
    }
    for (int32_t t = 0; t < tiles; ++t) {
        int32_t size = 0;
        if (!take(&size, 4) || size <= 0 || at + size > bytes.size()) {
            error = file + ": tile " + std::to_string(t) + " is cut short";
            return nullptr;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            error = file + ": tile " + std::to_string(t) + " does not fit the mesh";
            return nullptr;
        }
    }
    return mesh;
}

class RoadNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WorldSurvey::Get().readError.empty()) << WorldSurvey::Get().readError;
        std::string error;
        mesh = ReadNavMesh(std::string(GAME_GENERATED_CONTENT_DIR) + "/resources/World/RoadNavMesh.bin", error);
        ASSERT_TRUE(mesh) << error;
        query.reset(dtAllocNavMeshQuery());
        ASSERT_TRUE(query && dtStatusSucceed(query->init(mesh.get(), 65535)));
        filter.setIncludeFlags(1);
    }

    // The polygon under a company's unload point: the minimap route ends there.
    dtPolyRef PolygonAt(const Json& point, float nearest[3]) const
    {
        const float centre[3] = {point["position"][0].get<float>(), 0.0f, point["position"][2].get<float>()};
        const float extents[3] = {30.0f, 5.0f, 30.0f};
        dtPolyRef polygon = 0;
        query->findNearestPoly(centre, extents, &filter, &polygon, nearest);
        return polygon;
    }

    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
};

// Paths run both ways along every polygon edge, so one company that reaches all others means
// every company reaches every other.
TEST_F(RoadNavigationTest, EveryCompanyIsReachableFromEveryOtherCity)
{
    const Json& cities = WorldSurvey::Get().world["cities"];
    float start[3];
    const dtPolyRef from = PolygonAt(cities[0]["companies"][0]["unload_point"], start);
    ASSERT_NE(from, 0u) << "world.json: city 0 company 0: no road near its unload point";
    std::vector<dtPolyRef> path(16384);
    for (const Json& city : cities) {
        for (const Json& company : city["companies"]) {
            const std::string where = city["map"].get<std::string>() + ": Company" + std::to_string(company["id"].get<int>());
            float end[3];
            const dtPolyRef to = PolygonAt(company["unload_point"], end);
            ASSERT_NE(to, 0u) << where << ": no road near its unload point";
            int count = 0;
            dtStatus status = query->findPath(from, to, start, end, &filter, path.data(), &count, static_cast<int>(path.size()));
            ASSERT_TRUE(dtStatusSucceed(status)) << where;
            EXPECT_FALSE(status & DT_PARTIAL_RESULT) << where << ": the route stops short";
            ASSERT_GT(count, 0) << where;
            EXPECT_EQ(path[count - 1], to) << where << ": the route does not reach the company";
        }
    }
}

} // namespace
