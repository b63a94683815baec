#pragma once

#include "tests/career/DriveLoopFixture.h"

#include "career/MainGameplay.h"

#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"

#include <gtest/gtest.h>

#include <limits>

// A drive on a city map with a traffic car taken from the pool as the spawner takes one.
class TrafficDriveFixture : public DriveLoopTest {
protected:
    // The route point nearest a place given in the map's own frame.
    static int PointNear(const AI_Traffic& route, const Transform& map, Vector3 local)
    {
        int nearest = -1;
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < route.waypoints.size(); ++i) {
            const float d = Vector3::Distance(map.InverseTransformPoint(route.waypoints[i]->transform().Position()), local);
            if (d < best) {
                best = d;
                nearest = static_cast<int>(i);
            }
        }
        EXPECT_LT(best, 1) << "no route point near the place";
        return nearest;
    }

    // No traffic but the test's own: the spawners' cars would queue in front of it.
    static void ClearTraffic(MainGameplay& main)
    {
        for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
            spawner->KillAllCars();
            spawner->SetEnabled(false);
        }
    }

    // At route point `at`, looking at the next one and driving to it.
    AI_Car& TakeCar(AI_Traffic& route, int at, const char* name)
    {
        ObjectPool* pool = Pools::Find(AI_Car::PoolName);
        EXPECT_NE(pool, nullptr);
        const int next = (at + 1) % static_cast<int>(route.waypoints.size());
        const Vector3 from = route.waypoints[at]->transform().Position();
        const Vector3 to = route.waypoints[next]->transform().Position();
        ++route.totalCars;
        SceneObject* object = pool->Spawn(name, from + Vector3{0, 0.2f, 0}, Quaternion::LookRotation(to - from));
        EXPECT_NE(object, nullptr);
        AI_Car& car = *object->GetComponent<AI_Car>();
        car.Initiate(&route, route.closedTrack, route.waypoints, next, route.truck.Get(), false, route.headlights_on, false);
        return car;
    }
};
