/*
 * Sets up a town loop and a highway road round a centre far from the world's origin and gives both
 * containers to a `::TrafficTest` component. In its first frame that component makes one
 * AI_Traffic spawner per container, and the test compares each with its route's settings. It then
 * runs frames until the clock reads 12, checking where each car is first seen and how many a route
 * holds at once.
 */
#include "tests/traffic/TrafficTestScene.h"

#include "platform/engine/Clock.h"
#include "traffic/TrafficTest.h"
#include "traffic/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

SceneObject& MakeRouteContainer(const char* name, const std::vector<Vector3>& points, bool closed, bool highway, int maxCars,
                                bool trucks)
{
    SceneObject& route = SceneObject::Create(name);
    Waypoint& settings = route.AddComponent<Waypoint>();
    settings.closed = closed;
    settings.Highway = highway;
    settings.max_cars = maxCars;
    settings.AllowTrucks = trucks;
    for (size_t i = 0; i < points.size(); ++i)
        AddChild(route, "wp" + std::to_string(i), points[i]).AddComponent<CurrentWaypoint>().Highway = highway;
    return route;
}

// A scene without a drive: routes round a centre far from the world's origin, and the pool.
class TrafficTestSceneTest : public traffic_test::TrafficTest {
protected:
    // About 1118 m from the origin, so a ring measured from the origin instead of the mid point
    // would fail the 50 to 200 m checks.
    static constexpr Vector3 Centre{1000, 0, -500};

    // Declared before the pool, because members are initialised in order and MakePool reads this
    // vector. The pool is handed bare pointers to these objects.
    std::vector<std::unique_ptr<SceneObject>> templates = MakeAllTrafficTemplates();
    ObjectPool& pool = MakePool(templates);
    SceneObject& mid = SceneObject::Create("Mid");
};

TEST_F(TrafficTestSceneTest, EachRouteGetsASpawnerRingedFiftyToTwoHundredMetresRoundTheMidPointWithoutAController)
{
    mid.transform().SetPosition(Centre);
    // A loop round the centre, by turns 90 m and 110 m out, and an open highway road past it.
    std::vector<Vector3> loop;
    // The points stand 45 degrees apart, all within the ring. For j = 1 the radius is 110 and the
    // offset about (78, 0, 78).
    for (int j = 0; j < 8; ++j) {
        const float angle = j * 3.14159265f / 4;
        const float radius = j % 2 == 0 ? 90.0f : 110.0f;
        loop.push_back(Centre + Vector3{radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    std::vector<Vector3> road;
    // The offsets run from x = -180 to 180. The ends are about 182 m out, but the middle point (i
    // = 3) is only 30 m away, so this road also tests the lower limit.
    for (int i = 0; i < 7; ++i) road.push_back(Centre + Vector3{-180.0f + 60 * i, 0, 30});
    SceneObject& town = MakeRouteContainer("Town", loop, true, false, 2, false);
    SceneObject& highway = MakeRouteContainer("Highway", road, false, true, 1, true);

    SceneObject& holder = SceneObject::Create("TrafficTest");
    // Kept inactive until both fields are set, so the component comes alive with its routes and
    // mid point in place.
    holder.SetActive(false);
    ::TrafficTest& test = holder.AddComponent<::TrafficTest>();
    test.waypoints = {&town, &highway};
    test.mid_point = &mid;
    holder.SetActive(true);
    EXPECT_TRUE(holder.GetComponents<AI_Traffic>().empty()) << "not before its first frame";
    engine.RunFrame();

    const std::vector<AI_Traffic*> spawners = holder.GetComponents<AI_Traffic>();
    ASSERT_EQ(spawners.size(), 2u);
    struct Expected {
        SceneObject* route;
        bool closed, highway, trucks;
        int maxCars;
    };
    const Expected expected[] = {{&town, true, false, false, 2}, {&highway, false, true, true, 1}};
    // Spawners are matched by index, so their order on the holder must follow that of
    // `test.waypoints`.
    for (size_t r = 0; r < 2; ++r) {
        const AI_Traffic& spawner = *spawners[r];
        EXPECT_EQ(spawner.waypointContainer.Get(), expected[r].route);
        EXPECT_FALSE(spawner.main);
        EXPECT_EQ(spawner.truck.Get(), &mid);
        EXPECT_EQ(spawner.minimumDistance, 50);
        EXPECT_EQ(spawner.maximumDistance, 200);
        EXPECT_EQ(spawner.closedTrack, expected[r].closed);
        EXPECT_EQ(spawner.highway, expected[r].highway);
        EXPECT_EQ(spawner.allow_trucks, expected[r].trucks);
        EXPECT_EQ(spawner.maxCars, expected[r].maxCars);
        EXPECT_EQ(spawner.waypoints.size(), expected[r].route->transform().ChildCount());
    }

    // The cars appear in the ring and drive on through several of their 3-second checks.
    std::set<const SceneObject*> seen;
    std::vector<int> most(2, 0);
    while (Clock::Time() < 12) {
        engine.RunFrame();
        for (SceneObject* object : pool.Spawned()) {
            const AI_Car* car = object->GetComponent<AI_Car>();
            // A car is measured only when first seen, since it drives on afterwards. Trailers have
            // no AI_Car and are passed over.
            if (!car || !seen.insert(object).second) continue;
            const float distance = Vector3::Distance(object->transform().Position(), Centre);
            EXPECT_GT(distance, 50 - AI_Traffic::SpawnLift) << object->name;
            EXPECT_LT(distance, 200 + AI_Traffic::SpawnLift) << object->name;
            EXPECT_EQ(car->player.Get(), &mid);
        }
        for (size_t r = 0; r < 2; ++r) most[r] = std::max(most[r], spawners[r]->totalCars);
    }
    EXPECT_EQ(most[0], 3) << "the town loop fills to its maximum and one more";
    EXPECT_GE(most[1], 1);
    EXPECT_LE(most[1], 2);
    int driving = 0;
    for (SceneObject* object : pool.Spawned()) {
        if (const AI_Car* car = object->GetComponent<AI_Car>()) driving += car->go ? 1 : 0;
    }
    // Ties the spawners' own counts to the pool: a car handed back without being counted off would
    // break the equality.
    EXPECT_EQ(driving, spawners[0]->totalCars + spawners[1]->totalCars);
}

} // namespace
