/*
 * Drives traffic templates from the generated content over a flat road and measures what they do,
 * frame by frame. The fixture lays the tiles and fills the pool; a test then builds a route,
 * places the player and spawns a car, which moves only while the engine runs frames. The loops
 * that wait for a car are bounded by the game clock, so a stuck car ends in a failed expectation
 * and not in a hang. Tests that use one line several times must remove the car, and whatever stood
 * in its way, before the next round.
 */
#include "tests/traffic/TrafficTestScene.h"

#include "platform/engine/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "truck/Vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

// An empty link reads as unlit, the same as a lamp object that is switched off.
bool Lit(const Ref<SceneObject>& lamp) { return lamp && lamp->ActiveSelf(); }

constexpr int RoadLayer = 8;
constexpr float TrafficHitchHeight = 1.3f; // the trucks' hitch above the road

// Templates 10 to 13 are trucks.
bool IsTruck(const std::string& name) { return std::stoi(name.substr(std::string("traffic").size())) > 9; }

// The game's own traffic templates on flat road tiles of 100 m, as the maps lay them: a car
// slides over the seams between them.
class FlatWorldTest : public TrafficTest {
protected:
    FlatWorldTest()
    {
        // The roots must be set before the templates are loaded below.
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        // Six by six tiles with centres from -250 to 250, so the road covers -300 to 300 on both
        // axes. Routes must stay inside that square.
        for (int x = -3; x < 3; ++x) {
            for (int z = -3; z < 3; ++z) AddRoadTile({x * 100.0f + 50, 0, z * 100.0f + 50});
        }
        std::vector<const SceneObject*> templates;
        for (const char* path : {"Traffic/traffic3", "Traffic/traffic7", "Traffic/traffic10", "Traffic/traffic13", "Traffic/traffic_trailer0"}) {
            std::string error;
            const auto* source = dynamic_cast<const SceneObject*>(Resources::Load(path, error));
            // A constructor cannot use gtest's fatal assertions, so a missing template is reported
            // here and left out of the pool.
            EXPECT_NE(source, nullptr) << path << ": " << error;
            if (source) templates.push_back(source);
        }
        pool = &MakePool(templates);
    }
    ~FlatWorldTest() override { ContentRoots::Set({}); }

    static void AddRoadTile(Vector3 centre)
    {
        SceneObject& tile = SceneObject::Create("Road");
        tile.layer = RoadLayer;
        tile.transform().SetPosition(centre);
        // Two triangles make the 100 m square. Their corners are ordered so that the cross product
        // of the edges points up, as for the first one: (0, 0, 100) x (100, 0, 100) gives +y.
        tile.AddComponent<MeshCollider>().SetMesh({{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}}, {0, 1, 2, 0, 2, 3});
    }

    // As the spawner does: at the point raised by 0.2 m, looking at the next point, driving to it.
    AI_Car& Spawn(const char* name, const std::vector<Ref<SceneObject>>& route, int at, bool closedRoute = true)
    {
        const Vector3 from = route[at]->transform().Position();
        // Wraps at the end of the route: from point 3 of four the car heads for point 0.
        const int next = (at + 1) % static_cast<int>(route.size());
        const Vector3 to = route[next]->transform().Position();
        SceneObject* object = pool->Spawn(name, from + Vector3{0, 0.2f, 0}, Quaternion::LookRotation(to - from));
        EXPECT_NE(object, nullptr) << name;
        AI_Car& car = *object->GetComponent<AI_Car>();
        // The car comes straight from the pool, so the spawner's count is raised by hand before
        // the car is handed over to it.
        ++spawner.totalCars;
        car.Initiate(&spawner, closedRoute, route, next, &player, false, false, IsTruck(name));
        return car;
    }

    struct Watch {
        std::vector<int> targets;   // each new point driven to, in order
        // These start beyond any height expected on the flat road, so the first sample replaces
        // both.
        float lowest = 100, highest = -100;
        float leastUpright = 1;
        float maxSpeed = 0;
    };

    // Runs until the car has driven to `count` new points (or the time is up), watching its pose.
    Watch DriveThrough(AI_Car& car, int count, float seconds)
    {
        Watch watch;
        const float until = Clock::Time() + seconds;
        // A car is spawned 0.2 m up and has to drop onto its wheels, so its pose and speed are not
        // sampled in the first second. Points reached in that time still count.
        const float settled = Clock::Time() + 1;
        // The point it is already heading for is not recorded. A car spawned at point 0 has target
        // 1, so the first entry is 2.
        int target = car.currentWaypoint;
        while (Clock::Time() < until && static_cast<int>(watch.targets.size()) < count) {
            engine.RunFrame();
            if (car.currentWaypoint != target) {
                target = car.currentWaypoint;
                watch.targets.push_back(target);
            }
            if (Clock::Time() < settled) continue;
            const Transform& pose = car.transform();
            watch.lowest = std::min(watch.lowest, pose.Position().y);
            watch.highest = std::max(watch.highest, pose.Position().y);
            watch.leastUpright = std::min(watch.leastUpright, Vector3::Dot(pose.Up(), Vector3::up));
            watch.maxSpeed = std::max(watch.maxSpeed, car.GetComponent<RigidBody>()->Velocity().Magnitude());
        }
        return watch;
    }

    // The speed it holds along a straight 300 m run, from its 100th metre.
    float CruisingSpeed(const char* name, Flag flag)
    {
        const auto straight = MakeRoute({{-250, 0, -250}, {-250, 0, 250}}, flag);
        // The car starts at z = -250, and the loop below lets it gather speed until z = -150,
        // which is 100 m.
        AI_Car& car = Spawn(name, straight, 0, false);
        player.transform().SetPosition({-250, 0, 0});
        const float until = Clock::Time() + 60;
        while (Clock::Time() < until && car.transform().Position().z < -150) engine.RunFrame();
        float speed = 0;
        for (int frame = 0; frame < 60; ++frame) {
            engine.RunFrame();
            // Adds a sixtieth of each of 60 samples, which gives the mean and evens out small
            // swings in speed.
            speed += car.GetComponent<RigidBody>()->Velocity().Magnitude() / 60;
        }
        // The next call uses the same lane, so this car must be gone by then.
        car.KillMe();
        return speed;
    }

    static SceneObject* Place(const std::string& path, Vector3 at, Quaternion rotation = Quaternion::Identity())
    {
        std::string error;
        const auto* source = dynamic_cast<const SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(source, nullptr) << path << ": " << error;
        // Null after a failed load, which has already been reported above; a caller that uses the
        // object must check it.
        return source ? Instantiate(*source, at, rotation) : nullptr;
    }

    // The far end (lowest z) of everything solid an object holds.
    static float RearOf(const SceneObject& object)
    {
        float rear = std::numeric_limits<float>::max();
        for (const Collider* collider : object.GetComponentsInChildren<Collider>()) {
            // Triggers are left out because they reach beyond the body that a car can hit. The
            // bounds are in world space, so turned or nested colliders count where they really
            // stand. Without any solid collider the result stays at the largest float.
            if (!collider->isTrigger) rear = std::min(rear, collider->WorldBounds().Min().z);
        }
        return rear;
    }

    bool RunUntilStanding(AI_Car& car, float seconds)
    {
        const float until = Clock::Time() + seconds;
        // A car that has just been spawned is slow too, so the first 2 s do not count as standing.
        // One of the obstacle flags must also be set, so a car that halts for some other reason is
        // not taken for one that saw something.
        const float moving = Clock::Time() + 2;
        auto stands = [&] {
            return Clock::Time() > moving && (car.obstacle || car.obstacleL || car.obstacleR) &&
                   car.GetComponent<RigidBody>()->Velocity().Magnitude() < 0.05f;
        };
        while (Clock::Time() < until && !stands()) engine.RunFrame();
        return stands();
    }

    ObjectPool* pool = nullptr;
    // A bare object whose transform tells the cars where the player is. Tests move it, and it has
    // no collider to get in the way.
    SceneObject& player = SceneObject::Create("Truck");
    AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
};

TEST_F(FlatWorldTest, CarsHoldRoadSpeedsInTownAndOnHighways)
{
    struct Row {
        const char* name;
        Flag flag;
        float speed;
    };
    const Row rows[] = {{"traffic3", Flag::City, 8}, {"traffic7", Flag::City, 8}, {"traffic3", Flag::Highway, 12}, {"traffic13", Flag::Highway, 7}};
    for (const Row& row : rows) {
        const float speed = CruisingSpeed(row.name, row.flag);
        // The 15% band gives 6.8 to 9.2 for 8, 10.2 to 13.8 for 12 and 5.95 to 8.05 for 7. The
        // highway car and the highway truck therefore cannot pass with each other's speed.
        EXPECT_NEAR(speed, row.speed, row.speed * 0.15f) << row.name << (row.flag == Flag::Highway ? " on a highway" : " in town");
    }
}

TEST_F(FlatWorldTest, ACarOnAFourPointLoopPassesEveryPointInOrderUprightOnTheGround)
{
    const auto loop = MakeRoute({{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}});
    player.transform().SetPosition({30, 0, 30});
    AI_Car& car = Spawn("traffic3", loop, 0);
    const Watch watch = DriveThrough(car, 5, 120);
    // The car starts at point 0 heading for 1, so the first change is to 2; then 3, and round the
    // closed loop to 0, 1 and 2.
    EXPECT_EQ(watch.targets, (std::vector<int>{2, 3, 0, 1, 2}));
    // A cosine of 0.999 is a tilt of about 2.6 degrees.
    EXPECT_GT(watch.leastUpright, 0.999f);
    EXPECT_GT(watch.lowest, -0.05f);
    EXPECT_LT(watch.highest, 0.1f);
    EXPECT_LT(watch.maxSpeed, 10);
}

TEST_F(FlatWorldTest, ATruckTowsItsTrailerRoundTheLoopWithinTheHitchsLimits)
{
    const auto loop = MakeRoute({{0, 0, 0}, {0, 0, 120}, {120, 0, 120}, {120, 0, 0}});
    player.transform().SetPosition({60, 0, 60});
    AI_Car& truck = Spawn("traffic10", loop, 0);
    // Placed at the truck's own hitch point and turned the same way, so the two are joined with no
    // gap or angle to pull straight.
    SceneObject* trailer = pool->Spawn("traffic_trailer0", truck.trailer_spawn->transform().Position(), truck.transform().Rotation());
    ASSERT_NE(trailer, nullptr);
    truck.AttachTraier(trailer);
    RigidBody& trailerBody = *trailer->GetComponent<RigidBody>();
    // The trailer starts at rest like the truck, so any swing or stretch measured below comes from
    // the driving.
    trailerBody.SetVelocity(Vector3::zero);
    trailerBody.SetAngularVelocity(Vector3::zero);

    float widestSwing = 0, longestHitch = 0, leastUpright = 1;
    std::vector<int> targets;
    int target = truck.currentWaypoint;
    const float until = Clock::Time() + 180;
    while (Clock::Time() < until && targets.size() < 5) {
        engine.RunFrame();
        // Stores the new target and records it in one step, so each change is listed once.
        if (truck.currentWaypoint != target) targets.push_back(target = truck.currentWaypoint);
        const Vector3 truckAhead = truck.transform().Forward();
        const Vector3 trailerAhead = trailer->transform().Forward();
        widestSwing = std::max(widestSwing, Vector3::Angle(truckAhead, trailerAhead));
        // The distance from the truck's hitch point to the trailer's origin is how far the joint
        // has stretched; a rigid hitch would keep it at 0.
        longestHitch = std::max(longestHitch, Vector3::Distance(truck.trailer_spawn->transform().Position(), trailer->transform().Position()));
        leastUpright = std::min({leastUpright, Vector3::Dot(trailer->transform().Up(), Vector3::up),
                                 Vector3::Dot(truck.transform().Up(), Vector3::up)});
    }
    EXPECT_EQ(targets, (std::vector<int>{2, 3, 0, 1, 2}));
    EXPECT_LE(widestSwing, 120);
    // The lower bound matters as much as the upper one: a trailer that slid along without turning
    // into the corners would meet the 120 degree limit as well.
    EXPECT_GT(widestSwing, 30) << "the trailer follows round the corners";
    EXPECT_LT(longestHitch, 0.2f);
    EXPECT_GT(leastUpright, 0.999f);
    EXPECT_NEAR(trailer->transform().Position().y, TrafficHitchHeight, 0.1f);
}

TEST_F(FlatWorldTest, ACarStopsShortOfThePlayersRigAndOtherTrafficAlsoALittleOffItsLine)
{
    struct Row {
        const char* what;
        bool trailer;  // the player's truck has its trailer behind it
        bool traffic;  // a traffic car stands there instead of the player's rig
        float offset;  // sideways from the car's line, m
    };
    const Row rows[] = {
        {"a lone truck", false, false, 0},
        {"a lone truck 0.9 m aside", false, false, 0.9f},
        {"a truck with its trailer", true, false, 0},
        {"a truck with its trailer 1 m aside", true, false, 1},
        {"a standing van", false, true, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<SceneObject*> placed;
        SceneObject* obstacle = nullptr;
        if (row.traffic) {
            obstacle = pool->Spawn("traffic7", {row.offset, 0, 120}, Quaternion::Identity());
            placed.push_back(obstacle);
        } else {
            SceneObject* truck = Place("Trucks/truck0", {row.offset, 0, 120});
            ASSERT_NE(truck, nullptr);
            // Kinematic, so the truck neither rolls away nor gets pushed, and the distance is
            // measured to a fixed place.
            truck->GetComponent<RigidBody>()->isKinematic = true;
            placed.push_back(truck);
            obstacle = truck;
            if (row.trailer) {
                const Vector3 hitch = truck->GetComponent<Vehicle>()->trailer_attach->transform().Position();
                // The car comes from lower z, so with a trailer it is the trailer's rear that it
                // meets first, and the distances below are measured to that.
                obstacle = Place("Trailers/trailer0", hitch); // a waiting trailer stands kinematic
                placed.push_back(obstacle);
            }
        }
        player.transform().SetPosition({0, 0, 100});
        const auto line = MakeRoute({{0, 0, 0}, {0, 0, 250}});
        AI_Car& car = Spawn("traffic3", line, 0, false);
        ASSERT_TRUE(RunUntilStanding(car, 30)) << "it never stopped";
        // The front is taken as 2.1 m ahead of the car's origin. If the rear of the obstacle were
        // at z = 116, the front would have to stop between 109.5 and 115.
        const float carFront = car.transform().Position().z + 2.1f;
        EXPECT_GT(RearOf(*obstacle) - carFront, 1) << "stopped clear of it";
        EXPECT_LT(RearOf(*obstacle) - carFront, 6.5f) << "not far short of it";
        EXPECT_TRUE(Lit(car.stop0));
        // It stopped before touching anything, so the hazards, which the next test sees come on
        // after a collision, must stay off.
        EXPECT_FALSE(car.avarii);
        car.KillMe();
        for (SceneObject* object : placed) {
            // Objects from the pool have to go back to it, while placed ones are destroyed at
            // once, so that the next row finds the line empty.
            if (pool->IsSpawned(object)) pool->Despawn(object);
            else DestroyNow(object);
        }
    }
}

TEST_F(FlatWorldTest, ACarThatRunsIntoThePlayersRigPutsItsHazardsOn)
{
    // A rail too low for the rays, tagged as the player's colliders are.
    SceneObject& rail = SceneObject::Create("Rail");
    rail.tag = "Car";
    rail.transform().SetPosition({0, 0.3f, 60});
    // Centred at 0.3 m and 0.6 m high, the box stands on the road, and its 4 m width spans the
    // car's line.
    rail.AddComponent<BoxCollider>().size = {4, 0.6f, 0.5f};
    player.transform().SetPosition({0, 0, 50});
    const auto line = MakeRoute({{0, 0, 0}, {0, 0, 250}});
    AI_Car& car = Spawn("traffic3", line, 0, false);
    // At 8 m/s the 60 m to the rail take about 7.5 s, so 20 s leaves room for the start.
    const float until = Clock::Time() + 20;
    while (Clock::Time() < until && !car.avarii) engine.RunFrame();
    EXPECT_TRUE(car.avarii);
    // With all three flags off, it was the contact and not the rays that switched the hazards on.
    EXPECT_FALSE(car.obstacle || car.obstacleL || car.obstacleR) << "the rail lies below the rays";
}

} // namespace
