#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <array>
#include <vector>

class MainGameplay;
class SceneObject;
class Transform;

// The spawner of one traffic route: it keeps a few AI cars on the route within a ring around the
// player's truck. Added to the gameplay controller's object at run time, one per route.
class AI_Traffic : public Component {
public:
    Ref<MainGameplay> main;
    Ref<SceneObject> waypointContainer;
    Ref<SceneObject> truck;                 // the spawn ring's centre
    std::vector<Ref<SceneObject>> waypoints; // the container's direct children, in order
    int totalCars = 0;
    int maxCars = 2;
    float minimumDistance = 200;             // metres
    float maximumDistance = 350;
    bool closedTrack = true;
    bool highway = false;
    bool allow_trucks = false;
    bool main_menu = false;
    bool headlights_on = false;
    float last_update = 0;
    std::array<Ref<SceneObject>, 3> possibleWaypoints;
    int pWNumber = 0;
    int pCounter = 0;
    std::array<Ref<SceneObject>, 3> lastWaypoints;
    int lCounter = 0;

    // Arms the spawner; called once, right after it is added.
    void Go(MainGameplay* mainGameplay, SceneObject* container, SceneObject* playerTruck, float minDist, float maxDist,
            bool closed, bool highwayRoute, int routeMaxCars, bool mainMenu, bool lightsOn);

    // Centres the spawn ring on another truck.
    void ChangeTarget(Transform& newTruck);

    // Removes every traffic car of every route: the map they drive on is going.
    void KillAllCars();

    // The direct children of t, in their order.
    static std::vector<Ref<SceneObject>> GetAllChildren(const Transform& t);
};
