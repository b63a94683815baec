/*
 * Drives an agent over the generated world mesh, loaded from the generated and the ordinary
 * content roots. The routes come from the world index: the first test warps to each start and asks
 * for a path to the target, the second moves the starts away from the roads and expects refusals.
 * Both stop at once if the mesh did not load.
 */
#include "WorldRoutes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The generated mesh through the layer, as the game loads it.
class RealNavMeshTest : public ::testing::Test {
protected:
    // The members, the agent among them, are made before this body runs, so the mesh can be handed
    // to the agent here.
    RealNavMeshTest() : previousRoots(ContentRoots::Get())
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        mesh = Resources::Load<NavMesh>("World/RoadNavMesh");
        agent.navMesh = mesh;
    }
    ~RealNavMeshTest() override { ContentRoots::Set(previousRoots); }

    std::vector<std::filesystem::path> previousRoots;
    Engine engine;
    NavMesh* mesh = nullptr;
    // Declared after the engine, so the scene object is created while an engine exists.
    NavMeshAgent& agent = SceneObject::Create("Agent").AddComponent<NavMeshAgent>();
};

TEST_F(RealNavMeshTest, EveryCityReachesTheCitiesTwoLinksAwayByACompletePath)
{
    ASSERT_TRUE(mesh && mesh->IsLoaded());
    const std::vector<WorldRoute> routes = WorldRoutesTwoLinksAway(std::string(GAME_GENERATED_CONTENT_DIR) + "/data/world.json");
    // An index that cannot be parsed gives an empty list, and the loop below would then pass
    // without checking anything.
    ASSERT_GT(routes.size(), 100u);
    // The warp and the end land on the road nearest each unload point, inside the search box.
    const float boxCorner = Vector2::Distance({}, agent.searchHalfExtents.XZ());
    NavMeshPath path;
    for (const WorldRoute& route : routes) {
        ASSERT_TRUE(agent.Warp(route.start)) << route.what << ": no road near the start";
        ASSERT_TRUE(agent.CalculatePath(route.target, path)) << route.what;
        EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << route.what;
        ASSERT_GE(path.corners.size(), 2u) << route.what;
        EXPECT_EQ(path.corners.front(), agent.transform().Position()) << route.what;
        // The search box is square to the axes, so its corner is the farthest a snapped end can
        // lie: half extents of 10 by 10 allow about 14.1 m, not 10.
        EXPECT_LE(Vector2::Distance(path.corners.back().XZ(), route.target.XZ()), boxCorner) << route.what;
    }
}

// Points round every city, 1.1 to 1.5 km out: those with no road polygon within 100 m (asked of
// Detour directly) must refuse a warp.
TEST_F(RealNavMeshTest, AWarpFarFromEveryRoadIsRefused)
{
    ASSERT_TRUE(mesh && mesh->IsLoaded());
    // Detour allocates the query itself, so it must go back through dtFreeNavMeshQuery and not
    // delete.
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMeshQuery, QueryFree> bare(dtAllocNavMeshQuery());
    // The 16 is the size of the node pool for path searches; only queryPolygons is called here, so
    // a small one will do.
    ASSERT_TRUE(bare && dtStatusSucceed(bare->init(&mesh->Router()->DetourMesh(), 16)));
    dtQueryFilter everything;

    const std::vector<WorldRoute> routes = WorldRoutesTwoLinksAway(std::string(GAME_GENERATED_CONTENT_DIR) + "/data/world.json");
    const Vector3 offsets[] = {{1500, 0, 0}, {-1500, 0, 0}, {0, 0, 1500}, {0, 0, -1500}, {1100, 0, 1100}, {-1100, 0, -1100}};
    int refused = 0;
    for (const WorldRoute& route : routes) {
        for (Vector3 offset : offsets) {
            const Vector3 point = route.start + offset;
            const float centre[3] = {point.x, point.y, point.z};
            const float box[3] = {100, 50, 100};
            dtPolyRef near[1];
            int count = 0;
            // Room for one polygon is enough, as the only question is whether there are any.
            bare->queryPolygons(centre, box, &everything, near, &count, 1);
            if (count > 0) continue;
            EXPECT_FALSE(agent.Warp(point)) << route.what << " + (" << offset.x << ", " << offset.z << ")";
            ++refused;
        }
    }
    // Points near a road are skipped, so without this floor the test could pass having tried none.
    EXPECT_GE(refused, 20) << "too few points far from every road to tell";
}

} // namespace
