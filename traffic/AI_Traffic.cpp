#include "traffic/AI_Traffic.h"

#include "career/MainGameplay.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "traffic/Waypoint.h"

REGISTER_COMPONENT(AI_Traffic)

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
    waypoints = container ? GetAllChildren(container->transform()) : std::vector<Ref<SceneObject>>{};
    const Waypoint* settings = container ? container->GetComponent<Waypoint>() : nullptr;
    allow_trucks = settings && settings->AllowTrucks;
    possibleWaypoints = {};
    lastWaypoints = {};
    pWNumber = pCounter = lCounter = 0;
    // The spawning pass every 2 s comes with the traffic cars themselves.
}

std::vector<Ref<SceneObject>> AI_Traffic::GetAllChildren(const Transform& t)
{
    std::vector<Ref<SceneObject>> children;
    for (int i = 0; i < t.ChildCount(); ++i) children.emplace_back(&t.GetChild(i)->Owner());
    return children;
}

void AI_Traffic::ChangeTarget(Transform& newTruck) { truck = &newTruck.Owner(); }

void AI_Traffic::KillAllCars()
{
    // Will destroy every car the spawners made once the spawning pass makes them.
}
