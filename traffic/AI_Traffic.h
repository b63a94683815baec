#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

#include <array>
#include <vector>

class MainGameplay;
class SceneObject;
class Transform;

// The spawner of one traffic route: it keeps a few AI cars on the route within a ring around the
// player's truck. Added to the gameplay controller's object at run time, one per route.
class AI_Traffic : public Component {
public:
    static constexpr float PassInterval = 2;         // s between passes along the route
    static constexpr float Clearance = 15;           // m of no other traffic round a spawn point
    static constexpr float HighwayClearance = 30;
    static constexpr float SpawnLift = 0.2f;         // m above the point, so the car drops onto the road
    static constexpr int CarTemplates = 10;          // "traffic0".."traffic9"
    static constexpr int AllTemplates = 14;          // and the trucks "traffic10".."traffic13"
    static constexpr int FirstTowingTruck = 10;
    static constexpr int LastTowingTruck = 12;
    static constexpr int TrailerTemplates = 3;
    static constexpr int TrafficLayer = 11;          // every traffic template's colliders
    static constexpr const char* TrafficTag = "Traffic";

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

    // Centres the spawn ring on another truck, and makes it the player of every traffic car.
    void ChangeTarget(Transform& newTruck);

    // Sends every traffic car of every route back to the pool: the map they drive on is going.
    void KillAllCars();

    // One car of this route has left the road.
    void DecreaseCars();

    // The route's points: the container's direct children, in order.
    std::vector<Ref<SceneObject>> GetWaypoints() const;
    static std::vector<Ref<SceneObject>> GetAllChildren(const Transform& t);

    // Takes a car from the pool at a route point, facing and driving to the route's next point;
    // a towing truck gets a trailer.
    void Spawn(Transform* pos, int next_waypoint);

    // Some traffic (a solid collider tagged "Traffic") lies within the clearance of the point.
    bool CheckSomethingNear(const Transform& w) const;

    void OnLateFrame() override;

private:
    // One pass along the route; it ends on the frame after the one it spawns in.
    Task SpawnPass();
    void SpawnAlongRoute();
    // The point lies in the ring and the route there runs the way the coin asked for.
    bool InRingAndHeading(float d1, float d2, int coin) const;
};
