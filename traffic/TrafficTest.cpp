/*
 * At start, adds one traffic spawner to its own object for each route container that is set, with
 * that route's settings and `mid_point` as the centre.
 */
#include "traffic/TrafficTest.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "traffic/AI_Traffic.h"
#include "traffic/Waypoint.h"

REGISTER_COMPONENT(TrafficTest, FIELD(waypoints), FIELD(mid_point))

void TrafficTest::OnStart()
{
    for (const Ref<SceneObject>& container : waypoints) {
        if (!container) continue;
        const Waypoint* settings = container->GetComponent<Waypoint>();
        const bool closed = settings && settings->closed;
        const bool highway = settings && settings->Highway;
        // A container without settings still gets traffic, as an open, non-highway route with the
        // default of 3 cars.
        const int maxCars = settings ? settings->max_cars : Waypoint::DefaultMaxCars;
        Owner().AddComponent<AI_Traffic>().Go(nullptr, container.Get(), mid_point.Get(), MinimumDistance, MaximumDistance,
                                              closed, highway, maxCars, false, false);
    }
}
