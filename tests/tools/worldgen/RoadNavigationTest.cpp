/*
 * Loads the generated road navigation mesh and proves that its road network is connected. The
 * fixture reads the mesh and sets up a Detour query and filter over it, anew for each test. The
 * test then snaps each company's unload point to a road polygon and searches a path to it from the
 * first company of the first city.
 */
#include "WorldSurvey.h"

#include "platform/nav/NavMeshReader.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Detour allocates the query itself, so it must go back through Detour's own free function, not
// delete.
struct QueryFree { void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); } };

class RoadNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WorldSurvey::Get().readError.empty()) << WorldSurvey::Get().readError;
        std::string error;
        const std::string file = std::string(GAME_GENERATED_CONTENT_DIR) + "/resources/World/RoadNavMesh.bin";
        mesh = NavMeshReader::ReadFile(file, error);
        ASSERT_TRUE(mesh) << file << ": " << error;
        query.reset(dtAllocNavMeshQuery());
        // 65535 is the largest node pool Detour accepts; a search that runs out of nodes returns
        // only a partial path.
        ASSERT_TRUE(query && dtStatusSucceed(query->init(mesh.get(), 65535)));
        filter.setIncludeFlags(1);
    }

    // The polygon under a company's unload point: the minimap route ends there.
    dtPolyRef PolygonAt(const Json& point, float nearest[3]) const
    {
        // The point's height is replaced by 0, so a road is found only within 5 units of height 0
        // and 30 to each side.
        const float centre[3] = {point["position"][0].get<float>(), 0.0f, point["position"][2].get<float>()};
        const float extents[3] = {30.0f, 5.0f, 30.0f};
        dtPolyRef polygon = 0;
        query->findNearestPoly(centre, extents, &filter, &polygon, nearest);
        return polygon;
    }

    // Declared before the query, which keeps a pointer to it: members are destroyed in reverse
    // order, so the query goes first.
    DetourNavMesh mesh;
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
            // Detour reports success even when it only got near the goal, so the partial flag and
            // the last polygon are checked too.
            EXPECT_FALSE(status & DT_PARTIAL_RESULT) << where << ": the route stops short";
            ASSERT_GT(count, 0) << where;
            EXPECT_EQ(path[count - 1], to) << where << ": the route does not reach the company";
        }
    }
}

} // namespace
