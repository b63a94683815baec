// The minimap on its own: the route's start node, its points over a small road mesh, the map's
// scale, the markers and the zoom.
#include "career/Minimap.h"

#include "tests/platform/nav/NavTestMeshes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Polyline.h"
#include "truck/CamFixed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Used only as the message of failed assertions: one bracketed triple per point, with the six
// decimals std::to_string gives. An empty list yields an empty string.
std::string Text(const std::vector<Vector3>& points)
{
    std::string text;
    for (Vector3 p : points) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
    return text;
}

// The search resumes one character past the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa". An empty fragment would match at every position, the end included.
size_t Occurrences(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

// A minimap put together as the gameplay scene does, over the small road mesh: an L of roads
// and a square that no road joins.
class MinimapTest : public ::testing::Test {
protected:
    MinimapTest()
    {
        {
            // The capture lives only for this inner block. What loading the mesh logs is swallowed
            // here, and a test that counts log lines opens its own capture later, starting from
            // nothing.
            ScopedLogCapture quiet;
            mesh = NavMesh::FromBytes(SmallRoads::File(), "small roads");
        }
        // The heights are layered: the truck marker at 1005, the pick-up marker at 1004, and the
        // route, as the tests below expect, at 1002, so the line lies beneath both markers. The
        // two zoom anchors hang far above them.
        minimap.gps_truck = Child("gps_truck", {0, 1005, 0});
        minimap.cam_zoom_point_0 = Child("cam_zoom_point_0", {0, 1900, 0});
        minimap.cam_zoom_point_1 = Child("cam_zoom_point_1", {0, 1400, 0});
        SceneObject& camera = Child("MinimapCamera", {});
        camera.AddComponent<Camera>();
        minimap.minimap_camera = camera.AddComponent<CamFixed>();
        minimap.minimap_camera->target = minimap.cam_zoom_point_0;
        NavMeshAgent& agent = Child("Agent", {}).AddComponent<NavMeshAgent>();
        // The agent gets a plain pointer; the fixture's unique_ptr stays the owner, so the mesh
        // must not be replaced or released while the agent still uses it.
        agent.navMesh = mesh.get();
        minimap.agent = agent;
        minimap.unused_top_isometric_camera = Child("TopCamera", {0, 1900, 0}).AddComponent<Camera>();
        minimap.map_transform = Child("RoadNodes", {});
        SceneObject& pickup = Child("trailer_pickup", {0, 1004, 0});
        // Hidden from the start, so a test that later finds the marker active has proved that the
        // call under test showed it.
        pickup.SetActive(false);
        minimap.trailer_pickup = pickup;
        minimap.line_renderer_mat = std::make_shared<Material>("Unlit/Transparent");
        minimap.line_renderer_mat->mainTexture = Texture::Create(4, 4);
    }

    // The parent is set before the position, so the position passed in is the last word on where
    // the object stands.
    SceneObject& Child(const std::string& name, Vector3 position)
    {
        SceneObject& object = SceneObject::Create(name);
        object.transform().SetParent(&minimap.transform(), false);
        object.transform().SetPosition(position);
        return object;
    }

    // Nodes become children of the map in call order, and the start node test finds its expected
    // node by that index. The name is built from the current child count: node0, node1 and so on.
    void AddNode(Vector3 at)
    {
        SceneObject& node = SceneObject::Create("node" + std::to_string(minimap.map_transform->Children().size()));
        node.transform().SetParent(&minimap.map_transform->transform(), false);
        node.transform().SetPosition(at);
    }

    // Only x and z of the argument count; the marker stays at its height of 1005.
    void PlaceTruck(Vector3 at) { minimap.gps_truck->transform().SetPosition({at.x, 1005, at.z}); }

    // Returns a copy, and an empty list when there is no line, so callers can compare or measure
    // it without checking for null first.
    std::vector<Vector3> LinePoints() const { return minimap.myLine ? minimap.myLine->points : std::vector<Vector3>{}; }

    // Members are initialised in the order they are declared. The engine has to come first because
    // the initialiser of the minimap below already creates a scene object.
    Engine engine;
    std::unique_ptr<NavMesh> mesh;
    Minimap& minimap = SceneObject::Create("Minimap").AddComponent<Minimap>();
};

TEST_F(MinimapTest, TheRouteStartsFromTheFirstNodeNearestTheTruckAtTheAgentsHeight)
{
    struct Case {
        const char* what;
        std::vector<Vector3> nodes;
        Vector3 truck;
        float agentHeight;
        int expected;
    };
    // Worked through: in the first case the nodes are 100, 10 and 50 away, so index 1 wins. In the
    // second all three are 30 away and the earliest child is kept. In the 3D case the agent is at
    // height 40: the node on the ground is about 41.2 away (40 down, 10 across), the level one
    // only 20, so index 1 wins.
    const Case cases[] = {
        {"nearest in the ground plane", {{100, 0, 0}, {10, 0, 0}, {-50, 0, 0}}, {0, 0, 0}, 0, 1},
        {"two at equal distance: the first child", {{0, 0, 30}, {30, 0, 0}, {0, 0, -30}}, {0, 0, 0}, 0, 0},
        {"the truck marker's own height is not used", {{0, 0, 20}, {0, 0, -25}}, {0, 0, 0}, 0, 0},
        // In 3D from the agent's height: the node level with the agent wins over a nearer one below.
        {"distance in 3D", {{0, 0, 10}, {0, 40, 20}}, {0, 0, 0}, 40, 1},
        {"none without nodes", {}, {0, 0, 0}, 0, -1},
    };
    // All cases share one fixture, so the previous nodes must go first. They are destroyed at once
    // instead of at the end of the frame; the clearing loop ends only because the child list
    // shrinks with each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (!minimap.map_transform->Children().empty()) DestroyNow(minimap.map_transform->Children().back().get());
        for (Vector3 node : c.nodes) AddNode(node);
        PlaceTruck(c.truck);
        minimap.agent->transform().SetPosition({0, c.agentHeight, 0});
        SceneObject* start = minimap.StartNode();
        // A negative index stands for "no node expected". It has to be sorted out before the cast
        // to size_t below, which would turn -1 into a huge index.
        if (c.expected < 0) {
            EXPECT_EQ(start, nullptr);
        } else {
            ASSERT_NE(start, nullptr);
            EXPECT_EQ(start, minimap.map_transform->Children()[static_cast<size_t>(c.expected)].get());
        }
    }
}

TEST_F(MinimapTest, ThePointsAreThePathsCornersHighAboveTheMapThenTheEndPoint)
{
    // The end point's height of 7, like the corner heights of 1 to 3 below, is there to be
    // replaced: each expected point has 1002 instead.
    const Vector3 end{600, 7, 900};
    struct Case {
        NavMeshPathStatus status;
        std::vector<Vector3> corners;
        std::vector<Vector3> expected;
    };
    // A path of n corners gives n + 1 points, whatever its status: three corners make four points,
    // and an invalid path without corners still yields the end point.
    const Case cases[] = {
        {NavMeshPathStatus::Complete, {{0, 1, 0}, {480, 2, 20}, {490, 3, 280}}, {{0, 1002, 0}, {480, 1002, 20}, {490, 1002, 280}, {600, 1002, 900}}},
        {NavMeshPathStatus::Partial, {{0, 0, 0}, {496, 0, 150}}, {{0, 1002, 0}, {496, 1002, 150}, {600, 1002, 900}}},
        {NavMeshPathStatus::Invalid, {}, {{600, 1002, 900}}},
    };
    for (const Case& c : cases) {
        NavMeshPath path;
        path.status = c.status;
        path.corners = c.corners;
        EXPECT_EQ(Minimap::RoutePoints(path, end), c.expected) << static_cast<int>(c.status);
    }
}

TEST_F(MinimapTest, ARouteOverTheRoadsFollowsThePathAndEndsAtTheUnloadPoint)
{
    // The second node is a decoy, about 264 units from the truck (225 in x, 138 in z). The check
    // on the first point below shows that the route did not begin there.
    AddNode(SmallRoads::OnTheFirstArm);
    AddNode({250, 0, 150});
    PlaceTruck({25, 0, 12});
    const Vector3 unload{495, 0, 310};
    struct Case {
        const char* what;
        Vector3 target;
        NavMeshPathStatus status;
        Vector3 lastCorner;
    };
    const Case cases[] = {
        {"reached", SmallRoads::OnTheSecondArm, NavMeshPathStatus::Complete, SmallRoads::OnTheSecondArm},
        {"cut off: as far as the roads go", SmallRoads::SquareCentre, NavMeshPathStatus::Partial, SmallRoads::LNearestTheSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        minimap.NewDestination(c.target, unload, false);
        EXPECT_EQ(minimap.nav_path.status, c.status);
        const std::vector<Vector3> points = LinePoints();
        // These two checks are assertions because the lines after them read front() and the last
        // but one element. Three points is the least a real route has here: the start, the last
        // corner and the unload point.
        ASSERT_EQ(points.size(), minimap.nav_path.corners.size() + 1) << Text(points);
        ASSERT_GE(points.size(), 3u) << Text(points);
        EXPECT_LT(Vector2::Distance(points.front().XZ(), SmallRoads::OnTheFirstArm.XZ()), 0.01f) << "from the start node";
        // The unload point is appended after the path, so the path's own last corner is the last
        // but one. It is compared in the ground plane only, since its height has been replaced.
        EXPECT_LT(Vector2::Distance(points[points.size() - 2].XZ(), c.lastCorner.XZ()), 2.5f) << Text(points);
        EXPECT_EQ(points.back(), (Vector3{unload.x, 1002, unload.z}));
        for (Vector3 p : points) EXPECT_EQ(p.y, 1002);
    }
}

TEST_F(MinimapTest, WithoutAPathOrAMeshTheLineIsTheEndPointAloneAndTheMissingMeshIsToldOnce)
{
    const Vector3 unload{495, 0, 310};
    // The only node lies far from every road: the agent cannot be placed.
    AddNode(SmallRoads::FarFromEveryRoad);
    minimap.NewDestination(SmallRoads::OnTheSecondArm, unload, false);
    EXPECT_EQ(minimap.nav_path.status, NavMeshPathStatus::Invalid);
    EXPECT_EQ(LinePoints(), (std::vector<Vector3>{{495, 1002, 310}}));

    NavMesh refused("not a road mesh");
    struct Case {
        const char* what;
        NavMesh* mesh;
    };
    for (const Case& c : {Case{"no mesh", nullptr}, Case{"a refused mesh", &refused}}) {
        SCOPED_TRACE(c.what);
        // A new minimap for each case lets the message be counted from zero. It borrows the truck,
        // the nodes and the agent; the test sets no other field on it, so drawing a route here has
        // to manage without the cameras, the material and the pick-up marker.
        Minimap& fresh = SceneObject::Create("Minimap2").AddComponent<Minimap>();
        fresh.gps_truck = minimap.gps_truck;
        fresh.map_transform = minimap.map_transform;
        fresh.agent = minimap.agent;
        // The agent is shared with the fixture's minimap, so this takes the good mesh away from
        // both.
        minimap.agent->navMesh = c.mesh;
        ScopedLogCapture log;
        fresh.NewDestination(SmallRoads::OnTheSecondArm, unload, false);
        // The second call, with the other map scale, must not repeat the message: the capture
        // opened above covers both calls and expects one mention.
        fresh.NewDestination(SmallRoads::OnTheSecondArm, unload, true);
        ASSERT_TRUE(fresh.myLine);
        EXPECT_EQ(fresh.myLine->points, (std::vector<Vector3>{{495, 1002, 310}}));
        EXPECT_EQ(Occurrences(log.Text(), "navigation mesh"), 1u) << "one line per drive: " << log.Text();
        DestroyNow(&fresh.Owner());
    }
}

TEST_F(MinimapTest, TheLineIsOneThickRibbonOnTheMinimapsLayerWithTheRouteMaterial)
{
    AddNode(SmallRoads::OnTheFirstArm);
    minimap.NewDestination(SmallRoads::OnTheSecondArm, {495, 0, 310}, false);
    ASSERT_TRUE(minimap.myLine);
    const Polyline& line = *minimap.myLine;
    const SceneObject& object = line.Owner();
    EXPECT_EQ(object.name, "MinimapLine");
    EXPECT_EQ(object.layer, 18);
    EXPECT_EQ(line.width, 30);
    EXPECT_EQ(line.capLength, 25);
    EXPECT_EQ(line.texture, minimap.line_renderer_mat->mainTexture);
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial()->shader, "Unlit/Transparent");
    EXPECT_EQ(renderer->SharedMaterial()->mainTexture, minimap.line_renderer_mat->mainTexture);

    // Every redraw replaces the line; only the newest is left once the frame ends.
    const Ref<SceneObject> first = &minimap.myLine->Owner();
    // The references line and object above belong to the first line, so they must not be used
    // after this redraw. The Ref named first is different: it can be asked whether its object
    // still exists.
    minimap.NewDestination(SmallRoads::OnTheSecondArm, {495, 0, 310}, true);
    ASSERT_TRUE(minimap.myLine);
    EXPECT_NE(&minimap.myLine->Owner(), first.Get());
    // The replaced line is only removed when the frame ends, so the Ref is tested after a frame
    // has run.
    engine.RunFrame();
    EXPECT_FALSE(first);
    minimap.DestroyLine();
    EXPECT_FALSE(minimap.myLine);
    engine.RunFrame();
    EXPECT_EQ(SceneObject::Find("Minimap/MinimapLine"), nullptr);
    minimap.DestroyLine(); // nothing left to remove
}

TEST_F(MinimapTest, TheScaleIsTheHudsOrThePauseMapsAndTheMarkerMovesToTheEnd)
{
    AddNode(SmallRoads::OnTheFirstArm);
    // The pause map's size comes up twice, with the HUD's in between, so each switch is tested in
    // both directions and no earlier size may stick.
    for (const auto& [mapPause, size] : {std::pair{true, 25690.1f}, std::pair{false, 500.0f}, std::pair{true, 25690.1f}}) {
        minimap.NewDestination(SmallRoads::OnTheSecondArm, {495, 3, 310}, mapPause);
        EXPECT_EQ(minimap.unused_top_isometric_camera->orthographicSize, size) << mapPause;
    }
    const Transform& marker = minimap.trailer_pickup->transform();
    EXPECT_TRUE(minimap.trailer_pickup->ActiveSelf());
    // The height is the 1004 given by the fixture, not the 3 of the unload point.
    EXPECT_EQ(marker.Position(), (Vector3{495, 1004, 310}));
}

TEST_F(MinimapTest, ThePickUpMarkerTakesXAndZKeepsItsHeightAndCanBeHidden)
{
    minimap.trailer_pickup->transform().SetPosition({0, 1004, 0});
    // The height of -35 is passed to be ignored; the marker stays at 1004. Hiding it afterwards
    // must not move it either.
    minimap.SetTrailerPickupPos(120, -35, 640);
    EXPECT_TRUE(minimap.trailer_pickup->ActiveSelf());
    EXPECT_EQ(minimap.trailer_pickup->transform().Position(), (Vector3{120, 1004, 640}));
    minimap.DisableTrailerPickupPos();
    EXPECT_FALSE(minimap.trailer_pickup->ActiveSelf());
    EXPECT_EQ(minimap.trailer_pickup->transform().Position(), (Vector3{120, 1004, 640}));
    minimap.SetTrailerPickupPos(-8, 0, 9);
    EXPECT_TRUE(minimap.trailer_pickup->ActiveSelf());
}

TEST_F(MinimapTest, ZoomTogglesBetweenTheTwoAnchors)
{
    struct Case {
        const char* what;
        int from;
        int presses;
        int zoom;
        const Ref<SceneObject>* target; // none: the camera's target is left as it was
    };
    const Case cases[] = {
        {"from far", 0, 1, 1, &minimap.cam_zoom_point_1},
        {"from near", 1, 1, 0, &minimap.cam_zoom_point_0},
        {"twice: back to the first anchor", 0, 2, 0, &minimap.cam_zoom_point_0},
        {"an unknown zoom is left alone", 5, 1, 5, nullptr},
    };
    // The truck marker serves as a target that is neither anchor, so both a wrong switch and an
    // unwanted one show up in the comparison.
    const Ref<SceneObject> untouched = minimap.gps_truck;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        minimap.zoom = c.from;
        minimap.minimap_camera->target = untouched;
        for (int i = 0; i < c.presses; ++i) minimap.ChangeZoom();
        EXPECT_EQ(minimap.zoom, c.zoom);
        EXPECT_EQ(minimap.minimap_camera->target, c.target ? *c.target : untouched);
    }
}

} // namespace
