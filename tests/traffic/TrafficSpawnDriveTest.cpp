// The spawners on the game's own maps, in a running drive driven by scripted keys.
#include "tests/career/DriveLoopFixture.h"

#include "career/Map.h"
#include "career/SwitchMap.h"
#include "platform/engine/Clock.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What the traffic did while watched, frame by frame.
struct TrafficWatch {
    std::map<const AI_Traffic*, int> mostCars;        // the most cars a route held
    std::map<const AI_Traffic*, int> spawnedInRing;   // cars that appeared inside the route's ring
    std::map<const SceneObject*, float> beyondSince;  // cars out beyond their despawn distance, since when
    std::set<const SceneObject*> active;              // the cars out of the pool last frame
    int trailers = 0;                                 // towing trucks that appeared with their trailer
    float longestBeyond = 0;
};

class TrafficSpawnDriveTest : public DriveLoopTest {
protected:
    // A drive on the map, past its opening fade.
    MainGameplay& StartOn(const std::string& mapId)
    {
        Level::SetMap(mapId);
        MainGameplay& main = StartDrive();
        RunUntil(5, [&] { return main.doneOnce && !main.transition->ActiveSelf(); });
        return main;
    }

    static std::vector<AI_Car*> ActiveCars()
    {
        std::vector<AI_Car*> cars;
        ObjectPool* pool = Pools::Find(AI_Car::PoolName);
        if (!pool) return cars;
        for (SceneObject* object : pool->Spawned()) {
            if (AI_Car* car = object->GetComponent<AI_Car>()) cars.push_back(car);
        }
        return cars;
    }

    // One frame, then the traffic checked against what a player may see of it.
    void RunWatched(const MainGameplay& main, TrafficWatch& watch)
    {
        RunFrame();
        const float now = Clock::Time();
        std::set<const SceneObject*> active;
        std::map<const AI_Traffic*, int> perRoute;
        for (AI_Car* car : ActiveCars()) {
            const SceneObject& object = car->Owner();
            active.insert(&object);
            const AI_Traffic* spawner = car->trafficScript.Get();
            ++perRoute[spawner];
            const Vector3 truck = main.tempVehicle->transform().Position();
            const float distance = Vector3::Distance(object.transform().Position(), truck);
            if (!watch.active.count(&object)) {
                // Just taken from the pool: at a route point inside its ring.
                watch.beyondSince.erase(&object);
                if (spawner && distance > spawner->minimumDistance - 1 && distance < spawner->maximumDistance + 1)
                    ++watch.spawnedInRing[spawner];
                else
                    ADD_FAILURE() << object.name << " appeared " << distance << " m from the truck";
                if (car->trailer) ++watch.trailers;
            }
            if (distance > static_cast<float>(car->despawn_distance)) {
                const float since = watch.beyondSince.emplace(&object, now).first->second;
                watch.longestBeyond = std::max(watch.longestBeyond, now - since);
            } else {
                watch.beyondSince.erase(&object);
            }
        }
        for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
            if (!spawner) continue;
            int& most = watch.mostCars[spawner.Get()];
            most = std::max({most, spawner->totalCars, perRoute[spawner.Get()]});
            EXPECT_EQ(perRoute[spawner.Get()], spawner->totalCars) << "every counted car is on the road";
        }
        watch.active = std::move(active);
    }

    void RunWatchedFor(const MainGameplay& main, TrafficWatch& watch, float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) RunWatched(main, watch);
    }
};

TEST_F(TrafficSpawnDriveTest, EveryCarAppearsInsideTheRingOfItsMapKindWithItsDespawnDistance)
{
    struct Case {
        const char* mapId;
        float minimum, maximum;
        int despawn;
    };
    for (const Case& c : {Case{"14", 120, 250, 250}, Case{"a1", 200, 400, 400}}) {
        SCOPED_TRACE(c.mapId);
        FreshStore();
        MainGameplay& main = StartOn(c.mapId);
        ASSERT_FALSE(main.traffic_scripts.empty());
        for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
            EXPECT_EQ(spawner->minimumDistance, c.minimum);
            EXPECT_EQ(spawner->maximumDistance, c.maximum);
        }
        TrafficWatch watch;
        RunWatchedFor(main, watch, 10);
        int spawned = 0;
        for (const auto& [spawner, count] : watch.spawnedInRing) spawned += count;
        EXPECT_GT(spawned, 0);
        for (AI_Car* car : ActiveCars()) EXPECT_EQ(car->despawn_distance, c.despawn);
    }
}

// A city drive: down the start street, a minute standing, then over the edge onto the highway a1.
TEST_F(TrafficSpawnDriveTest, TrafficFollowsTheTruckThroughTheCityAndOntoTheHighway)
{
    MainGameplay& main = StartOn("0");
    ASSERT_EQ(main.traffic_scripts.size(), 2u);
    const std::vector<Ref<AI_Traffic>> city = main.traffic_scripts;
    TrafficWatch watch;

    In(0).Press("w");
    RunWatchedFor(main, watch, 6);
    In(0).Release("w").Press("s");
    RunWatchedFor(main, watch, 60);
    In(0).Release("s");
    for (const Ref<AI_Traffic>& spawner : city) {
        ASSERT_TRUE(spawner);
        SCOPED_TRACE(spawner->waypointContainer->name);
        EXPECT_GT(watch.spawnedInRing[spawner.Get()], 0) << "the route got cars inside the ring";
        EXPECT_LE(watch.mostCars[spawner.Get()], spawner->maxCars + 1);
    }
    EXPECT_LE(watch.longestBeyond, AI_Car::LampCheckInterval + 2 * Clock::Delta()) << "no car lingers beyond its despawn distance";

    // To the way out onto a1, a little before its switch zone, facing out of the map in the right lane.
    const SwitchMap* exit = nullptr;
    for (const SwitchMap* zone : main.tempMap->GetComponentsInChildren<SwitchMap>()) {
        if (zone->map_id == "a1") exit = zone;
    }
    ASSERT_NE(exit, nullptr);
    const Transform& zone = exit->transform();
    const Vector3 out = zone.Forward();
    const Vector3 right = Vector3::Cross(Vector3::up, out).Normalized();
    Vector3 start = zone.Position() - out * 60 + right * 3.5f;
    start.y = main.tempVehicle->transform().Position().y; // on the same streets' level
    Teleport(*main.vehicle, start, Quaternion::LookRotation(out));
    RunWatchedFor(main, watch, 1);
    In(0).Press("w");
    ASSERT_TRUE(RunUntil(30, [&] { return main.switching_map || main.switchmap_running; })) << "the truck never reached the edge";
    ASSERT_TRUE(RunUntil(30, [&] { return !main.switching_map && !main.switchmap_running; }));
    ASSERT_EQ(Level::GetMap(), "a1");
    for (AI_Car* car : ActiveCars()) {
        const bool ofTheHighway = std::any_of(main.traffic_scripts.begin(), main.traffic_scripts.end(),
                                              [&](const Ref<AI_Traffic>& spawner) { return spawner.Get() == car->trafficScript.Get(); });
        EXPECT_TRUE(ofTheHighway) << car->Owner().name << " of the city is still on the road";
    }
    for (const Ref<AI_Traffic>& spawner : city) EXPECT_FALSE(spawner) << "the city's spawners are gone";

    // Down the highway: its routes fill with cars, and trucks with trailers among them.
    TrafficWatch highway;
    const float until = Clock::Time() + 40;
    while (Clock::Time() < until && highway.trailers == 0) RunWatched(main, highway);
    In(0).Release("w");
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
        SCOPED_TRACE(spawner->waypointContainer->name);
        EXPECT_GT(highway.spawnedInRing[spawner.Get()], 0);
        EXPECT_LE(highway.mostCars[spawner.Get()], spawner->maxCars + 1);
    }
    EXPECT_GT(highway.trailers, 0) << "no truck with a trailer";
    EXPECT_LE(highway.longestBeyond, AI_Car::LampCheckInterval + 2 * Clock::Delta());
}

} // namespace
