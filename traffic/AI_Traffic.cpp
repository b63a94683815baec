#include "traffic/AI_Traffic.h"

#include "career/MainGameplay.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "traffic/AI_Car.h"
#include "traffic/Waypoint.h"

#include <string>

REGISTER_COMPONENT(AI_Traffic)

namespace {

// The AI cars out of the pool "Traffic", whichever spawner made them.
std::vector<AI_Car*> ActiveCars(const ObjectPool& pool)
{
    std::vector<AI_Car*> cars;
    for (SceneObject* object : pool.Spawned()) {
        if (AI_Car* car = object->GetComponent<AI_Car>()) cars.push_back(car);
    }
    return cars;
}

void Still(SceneObject& object)
{
    if (RigidBody* body = object.GetComponent<RigidBody>()) {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

} // namespace

void AI_Traffic::Go(MainGameplay* mainGameplay, SceneObject* container, SceneObject* playerTruck, float minDist,
                    float maxDist, bool closed, bool highwayRoute, int routeMaxCars, bool mainMenu, bool lightsOn)
{
    main = mainGameplay;
    waypointContainer = container;
    truck = playerTruck;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    closedTrack = closed;
    highway = highwayRoute;
    maxCars = routeMaxCars;
    main_menu = mainMenu;
    headlights_on = lightsOn;
    waypoints = GetWaypoints();
    const Waypoint* settings = container ? container->GetComponent<Waypoint>() : nullptr;
    allow_trucks = settings && settings->AllowTrucks;
    possibleWaypoints = {};
    lastWaypoints = {};
    pWNumber = pCounter = lCounter = 0;
}

std::vector<Ref<SceneObject>> AI_Traffic::GetWaypoints() const
{
    return waypointContainer ? GetAllChildren(waypointContainer->transform()) : std::vector<Ref<SceneObject>>{};
}

std::vector<Ref<SceneObject>> AI_Traffic::GetAllChildren(const Transform& t)
{
    std::vector<Ref<SceneObject>> children;
    for (int i = 0; i < t.ChildCount(); ++i) children.emplace_back(&t.GetChild(i)->Owner());
    return children;
}

void AI_Traffic::ChangeTarget(Transform& newTruck)
{
    truck = &newTruck.Owner();
    ObjectPool* pool = Pools::Find(AI_Car::PoolName);
    if (!pool) return;
    for (AI_Car* car : ActiveCars(*pool)) car->player = &newTruck.Owner();
}

void AI_Traffic::KillAllCars()
{
    ObjectPool* pool = Pools::Find(AI_Car::PoolName);
    if (!pool) return;
    // Each car takes its trailer and its spawner's count with it.
    for (AI_Car* car : ActiveCars(*pool)) {
        if (pool->IsSpawned(&car->Owner())) car->KillMe();
    }
}

void AI_Traffic::DecreaseCars() { --totalCars; }

void AI_Traffic::OnLateFrame()
{
    const float now = Clock::Time();
    if (now - last_update <= PassInterval) return;
    last_update = now;
    StartTask(SpawnPass());
}

Task AI_Traffic::SpawnPass()
{
    if (MainGameplay::paused) co_return;
    SpawnAlongRoute();
    co_await NextFrame{};
}

void AI_Traffic::SpawnAlongRoute()
{
    const int count = static_cast<int>(waypoints.size());
    // An open route's last point spawns nothing: its next point is the route's first, at the far
    // end, and a car sent there would turn round and drive head-on down the lane to it.
    const int spawning = closedTrack ? count : count - 1;
    for (int i = 0; i < spawning; ++i) {
        // Tested before each spawn, so the route can hold one car over its maximum.
        if (totalCars > maxCars) return;
        const int next = (i + 1) % count;
        SceneObject* point = waypoints[i].Get();
        SceneObject* nextPoint = waypoints[next].Get();
        if (!point || !nextPoint || !truck) continue;
        const Vector3 centre = truck->transform().Position();
        const float d1 = Vector3::Distance(centre, point->transform().Position());
        const float d2 = Vector3::Distance(centre, nextPoint->transform().Position());
        // Drawn for every point, whatever the distances say, so a seeded pass repeats.
        const int coin = Random::Range(0, 2);
        if (InRingAndHeading(d1, d2, coin) && !CheckSomethingNear(point->transform())) Spawn(&point->transform(), next);
    }
}

bool AI_Traffic::InRingAndHeading(float d1, float d2, int coin) const
{
    if (d1 <= minimumDistance || d1 >= maximumDistance) return false;
    return coin == 1 ? d2 < d1 : d1 < d2;
}

bool AI_Traffic::CheckSomethingNear(const Transform& w) const
{
    // Stop lines and zones of the route are triggers and never block a spawn.
    const float radius = highway ? HighwayClearance : Clearance;
    for (const Collider* collider : Physics::OverlapSphere(w.Position(), radius, 1u << TrafficLayer, QueryTriggers::Ignore)) {
        if (collider->Owner().CompareTag(TrafficTag)) return true;
    }
    return false;
}

void AI_Traffic::Spawn(Transform* pos, int next_waypoint)
{
    if (!pos) return;
    ++totalCars;
    const bool hasNext = next_waypoint >= 0 && next_waypoint < static_cast<int>(waypoints.size()) && waypoints[next_waypoint];
    if (hasNext) {
        const Vector3 ahead = waypoints[next_waypoint]->transform().Position() - pos->Position();
        if (ahead.SqrMagnitude() > 0) pos->SetRotation(Quaternion::LookRotation(ahead));
    }
    const int n = Random::Range(0, allow_trucks ? AllTemplates : CarTemplates);
    ObjectPool* pool = Pools::Find(AI_Car::PoolName);
    SceneObject* object = pool ? pool->Spawn("traffic" + std::to_string(n), pos->Position() + Vector3{0, SpawnLift, 0}, pos->Rotation())
                               : nullptr;
    AI_Car* car = object ? object->GetComponent<AI_Car>() : nullptr;
    if (!car) {
        // No car came (no pool, a template missing from it): none is on the road to count.
        if (object) pool->Despawn(object);
        DecreaseCars();
        return;
    }
    const bool isTruck = n >= CarTemplates;
    car->Initiate(this, closedTrack, waypoints, next_waypoint, truck.Get(), false, headlights_on, isTruck);
    if (n < FirstTowingTruck || n > LastTowingTruck) return;
    const int k = Random::Range(0, TrailerTemplates);
    const Vector3 hitch = car->trailer_spawn ? car->trailer_spawn->transform().Position() : object->transform().Position();
    SceneObject* trailer = pool->Spawn("traffic_trailer" + std::to_string(k), hitch, pos->Rotation());
    if (!trailer) return;
    car->AttachTraier(trailer);
    Still(*trailer);
}
