#include "traffic/AI_Traffic.h"
#include "traffic/Waypoint.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

TEST(AI_Traffic, GoArmsTheSpawnerWithTheRoutesDirectChildrenInOrder)
{
    Engine engine;
    SceneObject& route = SceneObject::Create("Route0");
    Waypoint& settings = route.AddComponent<Waypoint>();
    std::vector<SceneObject*> points;
    for (const char* name : {"wp0", "wp1", "wp2"}) {
        SceneObject& point = SceneObject::Create(name);
        point.transform().SetParent(&route.transform());
        points.push_back(&point);
    }
    SceneObject::Create("marker").transform().SetParent(&points[1]->transform()); // not a route point
    SceneObject& truck = SceneObject::Create("Truck");
    auto& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();

    for (bool trucks : {false, true}) {
        settings.AllowTrucks = trucks;
        spawner.Go(nullptr, &route, &truck, 120, 250, true, false, 3, false, false);
        EXPECT_EQ(spawner.allow_trucks, trucks);
    }
    ASSERT_EQ(spawner.waypoints.size(), 3u);
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(spawner.waypoints[i].Get(), points[i]);
    EXPECT_EQ(spawner.truck.Get(), &truck);
    EXPECT_EQ(spawner.minimumDistance, 120);
    EXPECT_EQ(spawner.maximumDistance, 250);
    EXPECT_EQ(spawner.maxCars, 3);
    EXPECT_TRUE(spawner.closedTrack);
    EXPECT_FALSE(spawner.highway);
}

} // namespace
