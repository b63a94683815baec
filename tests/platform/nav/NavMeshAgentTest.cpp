/*
 * Tests how an agent is put on a small road navigation mesh and finds routes over it. The fixture
 * loads the mesh and points an agent at it. A route starts where the last successful warp left the
 * agent, so tests warp first, then ask for a path and read its status and corners. The later tests
 * also call the mesh directly, to limit the corners, pass unusable input or change polygon flags
 * through Detour.
 */
#include "NavTestMeshes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

#include <recastnavigation/DetourNavMesh.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Corners come out of a 2 m grid simplified by up to 1.3 m.
constexpr float CellSlack = 2.5f;

::testing::AssertionResult NearOnTheGround(Vector3 actual, Vector3 expected, float slack = CellSlack)
{
    // Distance is taken on the ground plane and height is checked apart, with a fixed limit of 0.5
    // m, so a larger slack never lets a point float above the road.
    const float across = Vector2::Distance(actual.XZ(), expected.XZ());
    if (across <= slack && std::abs(actual.y - expected.y) < 0.5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << across
                                         << " m from (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

std::string Corners(const NavMeshPath& path)
{
    std::string text;
    for (Vector3 c : path.corners) text += "(" + std::to_string(c.x) + ", " + std::to_string(c.z) + ") ";
    return text;
}

// GoogleTest builds a new fixture for each test, so a test may drop the mesh or change its
// polygons without touching the others.
class NavMeshAgentTest : public ::testing::Test {
protected:
    NavMeshAgentTest()
    {
        // Captures what loading logs. The capture ends with the constructor, before the test body
        // runs.
        ScopedLogCapture quiet;
        mesh = NavMesh::FromBytes(SmallRoads::File(), "small roads");
        agent.navMesh = mesh.get();
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before the
    // agent's object is created and outlives the mesh. The agent is only a reference, and the
    // fixture does not own it.
    Engine engine;
    std::unique_ptr<NavMesh> mesh;
    NavMeshAgent& agent = SceneObject::Create("Agent").AddComponent<NavMeshAgent>();
    NavMeshPath path;
};

TEST_F(NavMeshAgentTest, AWarpPutsTheAgentAndItsObjectOnTheNearestRoad)
{
    // The object starts at the very point passed to Warp, so the last check passes only if the
    // warp moves it: 8 m back in z, to 20 - 4 = 16, and 3 m down.
    agent.transform().SetPosition({20, 3, 24});
    ASSERT_TRUE(agent.Warp({20, 3, 24}));
    EXPECT_TRUE(agent.IsOnNavMesh());
    // The first arm's drivable strip ends 4 m inside its edge at z = 20.
    EXPECT_TRUE(NearOnTheGround(agent.transform().Position(), {20, 0, 16}, 0.5f));
}

TEST_F(NavMeshAgentTest, ThePathRoundTheLHasTheBendAsItsCorner)
{
    ASSERT_TRUE(agent.Warp(SmallRoads::OnTheFirstArm));
    ASSERT_TRUE(agent.CalculatePath(SmallRoads::OnTheSecondArm, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // Start, bend and end make three corners. A fourth is allowed because the simplified outline
    // may turn the bend in two steps.
    ASSERT_GE(path.corners.size(), 3u) << Corners(path);
    EXPECT_LE(path.corners.size(), 4u) << Corners(path);
    EXPECT_TRUE(NearOnTheGround(path.corners.front(), SmallRoads::OnTheFirstArm, 0.01f));
    // The loop skips the first and last corners. Those must match the requested points to 1 cm,
    // while the corners between them get the wider slack of the bend.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
        EXPECT_TRUE(NearOnTheGround(path.corners[i], SmallRoads::Bend, SmallRoads::BendSlack)) << Corners(path);
    }
    EXPECT_TRUE(NearOnTheGround(path.corners.back(), SmallRoads::OnTheSecondArm, 0.01f));
}

TEST_F(NavMeshAgentTest, PathsThatCannotReachTheTargetEndAtTheNearestPointTheyCanReach)
{
    // The lastCorner field is the point of the reachable road nearest to the target, where a
    // partial path has to stop.
    struct Case {
        const char* what;
        Vector3 from;
        Vector3 target;
        Vector3 lastCorner;
    };
    const Case cases[] = {
        {"from the L to the square", SmallRoads::OnTheFirstArm, SmallRoads::SquareCentre, SmallRoads::LNearestTheSquare},
        {"from the square to the L", SmallRoads::SquareCentre, SmallRoads::OnTheFirstArmMiddle,
         SmallRoads::SquareNearestTheFirstArmMiddle},
        {"to a target with no road near it", SmallRoads::OnTheFirstArm, SmallRoads::FarFromEveryRoad, SmallRoads::LNearestFarPoint},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(agent.Warp(c.from)) << c.what;
        // The call returns true for a partial path as well, so a caller has to read the status to
        // learn whether the target is reached.
        EXPECT_TRUE(agent.CalculatePath(c.target, path)) << c.what;
        EXPECT_EQ(path.status, NavMeshPathStatus::Partial) << c.what;
        ASSERT_GE(path.corners.size(), 1u) << c.what;
        EXPECT_TRUE(NearOnTheGround(path.corners.front(), c.from, 0.01f)) << c.what;
        EXPECT_TRUE(NearOnTheGround(path.corners.back(), c.lastCorner)) << c.what << ": " << Corners(path);
    }
}

TEST_F(NavMeshAgentTest, AFailedWarpLeavesTheAgentOffTheMeshAndItsPathsInvalid)
{
    // The agent is first put on the mesh so that the failed warp has something to undo. It must
    // lose its place on the mesh, but the object's position must stay as it was.
    ASSERT_TRUE(agent.Warp(SmallRoads::OnTheFirstArm));
    agent.transform().SetPosition({7, 7, 7});
    EXPECT_FALSE(agent.Warp(SmallRoads::FarFromEveryRoad));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.transform().Position(), (Vector3{7, 7, 7}));

    // The path is filled with an old result first, to show that a failed call overwrites the
    // status and clears the corners instead of leaving stale ones.
    path.status = NavMeshPathStatus::Complete;
    path.corners.push_back(SmallRoads::Bend);
    EXPECT_FALSE(agent.CalculatePath(SmallRoads::OnTheSecondArm, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshAgentTest, WithoutAMeshNothingIsFound)
{
    NavMeshAgent& stray = SceneObject::Create("Stray").AddComponent<NavMeshAgent>();
    EXPECT_FALSE(stray.Warp(SmallRoads::OnTheFirstArm));
    EXPECT_FALSE(stray.CalculatePath(SmallRoads::OnTheSecondArm, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);

    // A mesh dropped after the warp takes the agent off with it.
    ASSERT_TRUE(agent.Warp(SmallRoads::OnTheFirstArm));
    // The fixture is the mesh's owner, so this destroys the mesh the agent was warped onto. Both
    // calls below must then answer as they do for an agent that never had one.
    mesh.reset();
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.CalculatePath(SmallRoads::OnTheSecondArm, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
}

TEST_F(NavMeshAgentTest, AFullCornerBufferMakesThePathPartial)
{
    const std::optional<NavMeshLocation> start = mesh->FindNearest(SmallRoads::OnTheFirstArm, agent.searchHalfExtents);
    ASSERT_TRUE(start);
    // The last argument limits the number of corners. This route needs at least three, so a limit
    // of 2 keeps the start and the bend and loses the end. The status is therefore Partial even
    // though the target can be reached.
    EXPECT_EQ(mesh->CalculatePath(*start, SmallRoads::OnTheSecondArm, agent.searchHalfExtents, path, 2), NavMeshPathStatus::Partial);
    ASSERT_EQ(path.corners.size(), 2u) << Corners(path);
    EXPECT_TRUE(NearOnTheGround(path.corners[1], SmallRoads::Bend, SmallRoads::BendSlack));
}

// Detour would follow a null edge for these, or visit every cell of a huge box.
TEST_F(NavMeshAgentTest, PointsAndBoxesDetourCannotSearchAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 box = agent.searchHalfExtents;
    // A valid start means that an Invalid answer below can come only from the target point or the
    // box.
    const std::optional<NavMeshLocation> start = mesh->FindNearest(SmallRoads::OnTheFirstArm, box);
    ASSERT_TRUE(start);
    struct Case {
        const char* what;
        Vector3 point;
        Vector3 box;
    };
    // Each case spoils one argument and keeps the other usable. Comparisons such as < and > are
    // false for NaN, so a range check must be written so that NaN fails it.
    const Case cases[] = {
        {"a point that is not a number", {nan, 0, 5}, box},
        {"a point beyond the world", {3.0e30f, 0, 5}, box},
        {"a box that is not a number", SmallRoads::OnTheFirstArm, {30, nan, 30}},
        {"a box turned inside out", SmallRoads::OnTheFirstArm, {-30, 5, 30}},
        {"a box over more than a million tiles", SmallRoads::OnTheFirstArm, {1.0e6f, 5, 1.0e6f}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(mesh->FindNearest(c.point, c.box)) << c.what;
        EXPECT_EQ(mesh->CalculatePath(*start, c.point, c.box, path), NavMeshPathStatus::Invalid) << c.what;
        EXPECT_TRUE(path.corners.empty()) << c.what;
    }
}

// The generator flags every drivable polygon 1; the routes take only those.
TEST_F(NavMeshAgentTest, OnlyPolygonsFlaggedDrivableAreUsed)
{
    dtNavMesh& detour = mesh->Router()->DetourMesh();
    for (int t = 0; t < detour.getMaxTiles(); ++t) {
        // The cast selects the const overload of getTile, since Detour keeps the other one
        // private. getMaxTiles counts slots, and a slot without a header is empty.
        const dtMeshTile* tile = static_cast<const dtNavMesh&>(detour).getTile(t);
        if (!tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            // The x of a polygon's first vertex stands for the whole polygon. Vertices are three
            // floats each, hence the index times 3.
            const float* corner = &tile->verts[tile->polys[p].verts[0] * 3];
            // A polygon reference is the tile's base reference with the polygon's index in its low
            // bits. Clearing the flags beyond x = 550 closes the square and leaves the L open.
            if (corner[0] > 550.0f) detour.setPolyFlags(detour.getPolyRefBase(tile) | static_cast<dtPolyRef>(p), 0);
        }
    }
    EXPECT_FALSE(agent.Warp(SmallRoads::SquareCentre));
    EXPECT_TRUE(agent.Warp(SmallRoads::OnTheSecondArm));
}

} // namespace
