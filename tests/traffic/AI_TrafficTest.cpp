/*
 * Checks when the traffic spawner makes a pass, which route points may spawn, and what becomes of
 * the cars and trailers it takes from the pool. A case builds a route in code, arms a spawner on
 * it with Go, and then either calls Spawn directly or backdates the pass stamp and runs one frame.
 * Random choices are steered by searching for a seed whose first draws are the wanted coins, so
 * results depend on the order in which points draw. The pool, the truck and the generator are
 * shared by all spawners of a case, which is why cases that loop over rows clear their cars and
 * routes before the next row.
 */
#include "tests/traffic/TrafficTestScene.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/physics/SwingTwistJoint.h"
#include "traffic/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

constexpr int NoCoin = -1; // a draw whose value does not matter

// The first seed whose first draws of a coin are the given ones.
uint32_t SeedWithCoins(const std::vector<int>& coins)
{
    // The search has no upper bound, so it ends only if some seed gives the asked coins. The lists
    // used here hold at most three draws of 0 or 1, for which a match comes early.
    for (uint32_t seed = 1;; ++seed) {
        RandomGenerator generator(seed);
        bool matches = true;
        // The draw stands left of the ||, so a NoCoin entry still uses up its draw: {NoCoin,
        // NoCoin, 1} tests the third draw, not the first. After a mismatch the && skips the
        // remaining draws, which is harmless because the generator is dropped with its seed.
        for (int coin : coins) matches = matches && (generator.Range(0, 2) == coin || coin == NoCoin);
        if (matches) return seed;
    }
}

// Cuts the seven letters of "traffic" and reads the digits that follow, so "traffic12" gives 12.
// std::stoi stops at the first character that is no digit, and throws if there is none, so this
// must not be given a trailer, whose name goes on with "_trailer".
int TemplateNumber(const SceneObject& car) { return std::stoi(car.name.substr(std::string("traffic").size())); }

// The truck at the origin, the pool "Traffic" with every template the spawner asks for, and
// spawners on routes built in code. Passes run on the frame clock, as in a drive.
class AI_TrafficTest : public TrafficTest {
protected:
    // A route container with its settings and one flagged point per position.
    SceneObject& MakeRouteContainer(const std::vector<Vector3>& points, bool closed, bool highway = false, int maxCars = 3,
                                    bool trucks = false)
    {
        SceneObject& route = SceneObject::Create("Route");
        Waypoint& settings = route.AddComponent<Waypoint>();
        settings.closed = closed;
        settings.Highway = highway;
        settings.max_cars = maxCars;
        settings.AllowTrucks = trucks;
        // The highway flag goes on the settings and on each point alike, so the two cannot
        // disagree within a route.
        for (size_t i = 0; i < points.size(); ++i)
            AddChild(route, "wp" + std::to_string(i), points[i]).AddComponent<CurrentWaypoint>().Highway = highway;
        return route;
    }

    // A spawner armed as the drive arms one, on the city ring.
    AI_Traffic& MakeSpawner(SceneObject& route, float minimum = 120, float maximum = 250)
    {
        // Closed, highway and the maximum are read from the route's settings here and handed to
        // Go, so set them in MakeRouteContainer, before this call.
        const Waypoint& settings = *route.GetComponent<Waypoint>();
        AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
        spawner.Go(nullptr, &route, &player, minimum, maximum, settings.closed, settings.Highway, settings.max_cars, false, false);
        return spawner;
    }

    // Runs the frame in which the spawner's next pass is due, with the generator seeded first.
    void RunPass(AI_Traffic& spawner, uint32_t seed)
    {
        // Backdates the stamp by exactly one interval. A pass needs more than the interval, and
        // the time the next frame adds provides it. Seeding comes last before the frame, so that
        // the pass gets the seed's first draws.
        spawner.last_update = Clock::Time() - AI_Traffic::PassInterval;
        Random::Seed(seed);
        engine.RunFrame();
    }
    // NoCoin accepts whatever is drawn, so this seeds with 1, the first seed tried.
    void RunPass(AI_Traffic& spawner) { RunPass(spawner, SeedWithCoins({NoCoin})); }

    // Trailers are spawned from the same pool but carry no AI_Car, so they are left out. The
    // result is a fresh list, which lets callers kill cars while walking through it.
    std::vector<AI_Car*> Cars() const
    {
        std::vector<AI_Car*> cars;
        for (SceneObject* object : pool->Spawned()) {
            if (AI_Car* car = object->GetComponent<AI_Car>()) cars.push_back(car);
        }
        return cars;
    }

    // Every car back, and every object of the case gone with the frame.
    void Clear(std::initializer_list<SceneObject*> objects)
    {
        // The cars go back before their route and spawner are destroyed, since they refer to both.
        // The frame at the end lets the destruction take effect before the next row builds its own
        // objects.
        for (AI_Car* car : Cars()) car->KillMe();
        for (SceneObject* object : objects) Destroy(object);
        engine.RunFrame();
    }

    // Must stay declared above pool: members are initialised in order of declaration, and MakePool
    // reads this list.
    std::vector<std::unique_ptr<SceneObject>> templates = MakeAllTrafficTemplates();
    ObjectPool* pool = &MakePool(templates);
    SceneObject& player = SceneObject::Create("Truck");
};

TEST_F(AI_TrafficTest, GoArmsTheSpawnerWithTheRoutesDirectChildrenInOrder)
{
    SceneObject& route = MakeRouteContainer({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, true);
    // Hangs below the second point, not below the route, so it would show up as a fourth waypoint
    // if Go searched deeper than the direct children.
    AddChild(route.transform().GetChild(1)->Owner(), "marker"); // not a route point
    AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
    // Go runs twice on the same spawner. The second call must pick up the changed AllowTrucks and
    // replace the waypoint list: three entries are expected below, not six.
    for (bool trucks : {false, true}) {
        route.GetComponent<Waypoint>()->AllowTrucks = trucks;
        spawner.Go(nullptr, &route, &player, 120, 250, true, false, 3, false, false);
        EXPECT_EQ(spawner.allow_trucks, trucks);
    }
    ASSERT_EQ(spawner.waypoints.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spawner.waypoints[i].Get(), &route.transform().GetChild(i)->Owner());
    EXPECT_EQ(spawner.GetWaypoints(), spawner.waypoints);
    EXPECT_EQ(spawner.truck.Get(), &player);
    EXPECT_EQ(spawner.minimumDistance, 120);
    EXPECT_EQ(spawner.maximumDistance, 250);
    EXPECT_EQ(spawner.maxCars, 3);
    EXPECT_TRUE(spawner.closedTrack);
    EXPECT_FALSE(spawner.highway);
}

TEST_F(AI_TrafficTest, APassComesWithTheFirstLateFrameMoreThanTwoSecondsAfterTheLast)
{
    // Never armed with Go, as the stamp alone is watched: it has to move even without a route.
    AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
    std::vector<float> passes;
    // Three passes take a little over 6 s, so the 10 s limit ends the loop if the stamp stops
    // moving, and the count below then fails.
    while (passes.size() < 3 && Clock::Time() < 10) {
        const float before = spawner.last_update;
        engine.RunFrame();
        if (spawner.last_update != before) passes.push_back(spawner.last_update);
    }
    ASSERT_EQ(passes.size(), 3u);
    float last = 0; // the stamp starts at the application's start
    for (float pass : passes) {
        EXPECT_GT(pass - last, AI_Traffic::PassInterval);
        // The first frame past the interval may overshoot it by up to one frame. The extra
        // hundredth of a frame absorbs float rounding in the clock.
        EXPECT_LE(pass - last, AI_Traffic::PassInterval + Clock::Delta() * 1.01f) << "and no frame later";
        last = pass;
    }
}

// The point under test lies d1 from the truck; the next point either nearer than the ring or
// beyond it, so that only the point under test can spawn.
TEST_F(AI_TrafficTest, APointSpawnsInsideTheRingWhenTheCoinsDirectionMatchesAndNoTrafficIsNear)
{
    struct Near {
        const char* what;
        float offset;      // from the point, to the collider's near face (0: nothing near)
        const char* tag;
        bool trigger;
    };
    const Near nothing{"nothing", 0, "", false};
    struct Row {
        float d1;
        bool towards;
        int coin;
        bool highway;
        Near near;
        bool spawns;
    };
    // The first two rows show that both ends of the ring, 120 and 250, are excluded. The next four
    // pair coin and direction: 1 spawns where the next point is nearer to the truck, 0 where it is
    // farther. The rest put the clearance between 14.9 and 15.3 m, or 29.9 and 30.3 m on a
    // highway, and show that a collider counts only if it is tagged Traffic and is no trigger.
    const Row rows[] = {
        {120, true, 1, false, nothing, false},
        {250, true, 1, false, nothing, false},
        {200, true, 1, false, nothing, true},
        {200, true, 0, false, nothing, false},
        {200, false, 0, false, nothing, true},
        {200, false, 1, false, nothing, false},
        {200, true, 1, false, {"traffic inside the clearance", 14.9f, "Traffic", false}, false},
        {200, true, 1, false, {"traffic outside the clearance", 15.3f, "Traffic", false}, true},
        {200, true, 1, true, {"traffic inside a highway's clearance", 29.9f, "Traffic", false}, false},
        {200, true, 1, true, {"traffic outside a highway's clearance", 30.3f, "Traffic", false}, true},
        {200, true, 1, false, {"an untagged collider", 5, "Untagged", false}, true},
        {200, true, 1, false, {"a trigger tagged Traffic", 5, "Traffic", true}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("d1 " + std::to_string(row.d1) + (row.towards ? " towards" : " away") + ", coin " +
                     std::to_string(row.coin) + (row.highway ? ", highway" : "") + ", near it " + row.near.what);
        const float nextDistance = row.towards ? 100 : 300;
        SceneObject& route = MakeRouteContainer({{row.d1, 0, 0}, {nextDistance, 0, 0}}, true, row.highway);
        SceneObject* blocker = nullptr;
        if (row.near.offset > 0) {
            // A thin box across the line from the point, its near face `offset` away.
            blocker = &SceneObject::Create("Blocker");
            blocker->tag = row.near.tag;
            blocker->layer = AI_Traffic::TrafficLayer;
            // The box is 0.2 m deep, so its centre lies 0.1 m behind the near face: for 14.9 the
            // centre is at 15.0 and the face at 14.9.
            blocker->transform().SetPosition({row.d1, 0, row.near.offset + 0.1f});
            auto& box = blocker->AddComponent<BoxCollider>();
            box.size = {2, 2, 0.2f};
            box.isTrigger = row.near.trigger;
        }
        AI_Traffic& spawner = MakeSpawner(route);
        RunPass(spawner, SeedWithCoins({row.coin}));
        EXPECT_EQ(spawner.totalCars, row.spawns ? 1 : 0);
        const std::vector<AI_Car*> cars = Cars();
        ASSERT_EQ(cars.size(), row.spawns ? 1u : 0u);
        if (row.spawns) {
            const AI_Car& car = *cars[0];
            EXPECT_EQ(car.trafficScript.Get(), &spawner);
            EXPECT_EQ(car.currentWaypoint, 1) << "it drives to the next point first";
            EXPECT_EQ(car.player.Get(), &player);
            EXPECT_EQ(car.waypoints, spawner.waypoints);
            EXPECT_TRUE(car.closed);
            EXPECT_TRUE(car.go);
            // Both vectors have length 1, so their dot product reaches 1 only when they point the
            // same way. From 200 the next point at 100 lies to the left, the one at 300 to the
            // right.
            EXPECT_NEAR(Vector3::Dot(car.transform().Forward(), row.towards ? Vector3::left : Vector3::right), 1, 1e-3f)
                << "facing the next point";
        }
        Clear({&route, &spawner.Owner(), blocker});
    }
}

TEST_F(AI_TrafficTest, EveryPointNotSkippedDrawsItsCoinInRouteOrder)
{
    // Point 1 lies in the ring with the route running toward the truck; point 0 lies inside the
    // ring and draws its coin all the same, unless it is missing.
    struct Row {
        const char* what;
        std::vector<int> coins;
        bool firstPointMissing;
        bool spawns;
    };
    // Point 1 needs coin 1, its next point being 100 m from the truck against its own 200. With
    // {0, 1} it gets that as the second draw; with {1, 0} the 1 is spent on point 0, which is too
    // near to use it.
    const Row rows[] = {
        {"point 0 draws the first coin, point 1 the second", {0, 1}, false, true},
        {"so the first coin is not point 1's", {1, 0}, false, false},
        {"a missing point draws none", {1}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SceneObject& route = MakeRouteContainer({{50, 0, 0}, {200, 0, 0}, {0, 0, 100}}, true);
        AI_Traffic& spawner = MakeSpawner(route);
        // Destroyed after the spawner was armed, so its entry stays in the list as an empty
        // reference. Point 1 keeps its index but now takes the first draw.
        if (row.firstPointMissing) DestroyNow(spawner.waypoints[0].Get());
        RunPass(spawner, SeedWithCoins(row.coins));
        EXPECT_EQ(spawner.totalCars, row.spawns ? 1 : 0);
        Clear({&route, &spawner.Owner()});
    }
}

TEST_F(AI_TrafficTest, ARouteHoldsOneCarOverItsMaximumAndADespawnLetsOneMoreIn)
{
    // Eight points round the truck, by turns 190 m and 210 m out: each lies in the ring and one
    // of the two coins spawns it; the cars drive on round the ring.
    std::vector<Vector3> ring;
    // The radii alternate so that each step round the ring changes direction: from 210 the next
    // point at 190 is nearer and needs coin 1, from 190 the next at 210 is farther and needs coin
    // 0. Whatever a point draws, about half the ring can spawn.
    for (int j = 0; j < 8; ++j) {
        const float angle = j * 3.14159265f / 4;
        const float radius = j % 2 == 0 ? 190.0f : 210.0f;
        ring.push_back({radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    SceneObject& route = MakeRouteContainer(ring, true, false, 3);
    AI_Traffic& spawner = MakeSpawner(route);
    int most = 0;
    auto passes = [&](int count) {
        for (int pass = 0; pass < count; ++pass) {
            // Fixed seeds, 100 to 109, keep the run repeatable. Both rounds of passes use the same
            // ones.
            RunPass(spawner, static_cast<uint32_t>(100 + pass));
            most = std::max(most, spawner.totalCars);
            EXPECT_EQ(static_cast<int>(Cars().size()), spawner.totalCars);
        }
    };
    passes(10);
    EXPECT_EQ(most, 4) << "max_cars 3: a fourth car, never a fifth";
    EXPECT_EQ(spawner.totalCars, 4);

    // The count must drop within KillMe itself, as no frame runs before it is read.
    Cars().front()->KillMe();
    EXPECT_EQ(spawner.totalCars, 3);
    most = 0;
    passes(10);
    EXPECT_EQ(most, 4);
    EXPECT_EQ(spawner.totalCars, 4);
}

TEST_F(AI_TrafficTest, AnOpenRoutesLastPointNeverSpawnsAClosedRoutesSpawnsTowardItsFirstPoint)
{
    // Only the last point lies in the ring, the route running from it toward the truck.
    const std::vector<Vector3> points{{100, 0, 0}, {300, 0, 0}, {200, 0, 0}};
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        SceneObject& route = MakeRouteContainer(points, closed);
        AI_Traffic& spawner = MakeSpawner(route);
        // Points 0 and 1 draw first, so the third coin belongs to the last point, and 1 matches
        // its route running toward the truck. The open route gets all eight passes to prove that
        // nothing spawns; the closed one stops at its first car.
        for (int pass = 0; pass < 8 && spawner.totalCars == 0; ++pass)
            RunPass(spawner, SeedWithCoins({NoCoin, NoCoin, 1}));
        if (closed) {
            ASSERT_EQ(spawner.totalCars, 1);
            const AI_Car& car = *Cars().front();
            // The car may already have rolled a little in the frame that spawned it, hence the
            // tolerance of 1 m.
            EXPECT_NEAR(car.transform().Position().x, 200, 1);
            EXPECT_EQ(car.currentWaypoint, 0);
            EXPECT_NEAR(Vector3::Dot(car.transform().Forward(), Vector3::left), 1, 1e-3f);
        } else {
            EXPECT_EQ(spawner.totalCars, 0) << "its next point is the first one, at the route's far end";
        }
        Clear({&route, &spawner.Owner()});
    }
}

TEST_F(AI_TrafficTest, TrucksOnlyWhereTheRouteAllowsThemAndTowingTrucksTakeATrailerAtRest)
{
    constexpr int Draws = 300;
    for (bool trucks : {false, true}) {
        SCOPED_TRACE(trucks ? "AllowTrucks on" : "AllowTrucks off");
        SceneObject& route = MakeRouteContainer({{200, 0, 0}, {100, 0, 0}}, true, false, 3, trucks);
        AI_Traffic& spawner = MakeSpawner(route);
        std::set<int> seen;
        for (int draw = 0; draw < Draws; ++draw) {
            // Calling Spawn directly skips ring, coin and clearance, leaving just the choice of
            // template. The 1 is the index of the point to drive to, at x = 100, so car and
            // trailer must face left.
            spawner.Spawn(&spawner.waypoints[0]->transform(), 1);
            std::vector<AI_Car*> cars = Cars();
            ASSERT_EQ(cars.size(), 1u);
            AI_Car& car = *cars[0];
            const int n = TemplateNumber(car.Owner());
            seen.insert(n);
            // Numbers 0 to 9 are cars and 10 to 13 trucks. Of the trucks, 10 to 12 tow a trailer
            // and 13 does not.
            EXPECT_EQ(car.isTruck, n > 9);
            if (n >= 10 && n <= 12) {
                ASSERT_TRUE(car.trailer) << n;
                ASSERT_TRUE(car.trailer_joint);
                EXPECT_EQ(car.trailer_joint->connectedBody.Get(), car.trailer->GetComponent<RigidBody>());
                EXPECT_TRUE(pool->IsSpawned(car.trailer.Get()));
                EXPECT_EQ(car.trailer->name.rfind("traffic_trailer", 0), 0u);
                EXPECT_LT(Vector3::Distance(car.trailer->transform().Position(), car.trailer_spawn->transform().Position()), 1e-3f);
                EXPECT_NEAR(Vector3::Dot(car.trailer->transform().Forward(), Vector3::left), 1, 1e-3f);
                // Pooled trailers are handed out again from draw to draw, so speed left from
                // earlier use must not reach the new hitch.
                EXPECT_EQ(car.trailer->GetComponent<RigidBody>()->Velocity(), Vector3::zero);
                EXPECT_EQ(car.trailer->GetComponent<RigidBody>()->AngularVelocity(), Vector3::zero);
            } else {
                EXPECT_FALSE(car.trailer) << n;
                EXPECT_EQ(pool->Spawned().size(), 1u) << "no trailer taken for " << n;
            }
            car.KillMe();
            if (draw % 50 == 0) engine.RunFrame(); // the joints let go
        }
        std::set<int> wanted;
        for (int n = 0; n < (trucks ? 14 : 10); ++n) wanted.insert(n);
        // Comparing whole sets catches a template that never came up as well as one that should
        // not have.
        EXPECT_EQ(seen, wanted);
        EXPECT_EQ(spawner.totalCars, 0);
        Clear({&route, &spawner.Owner()});
    }
}

TEST_F(AI_TrafficTest, AFailedTakeFromThePoolCountsNoCar)
{
    SceneObject& route = MakeRouteContainer({{200, 0, 0}, {100, 0, 0}}, true);
    AI_Traffic& spawner = MakeSpawner(route);
    pool->Owner().SetActive(false); // no pool "Traffic" to take from
    spawner.Spawn(&spawner.waypoints[0]->transform(), 1);
    // Killing a car is what lowers the count, so one added for a car that never existed would take
    // up a place on the route for good.
    EXPECT_EQ(spawner.totalCars, 0);
    spawner.Spawn(nullptr, 1);
    EXPECT_EQ(spawner.totalCars, 0);
}

TEST_F(AI_TrafficTest, NoSpawnWhilePausedAndThePassesResumeAfter)
{
    SceneObject& route = MakeRouteContainer({{200, 0, 0}, {100, 0, 0}}, true);
    AI_Traffic& spawner = MakeSpawner(route);
    MainGameplay::paused = true;
    // Coin 1 suits the point at 200 m, so each of these passes would spawn if it were not for the
    // pause. The same seed does so after it.
    for (int pass = 0; pass < 4; ++pass) RunPass(spawner, SeedWithCoins({1}));
    EXPECT_EQ(spawner.totalCars, 0);
    EXPECT_TRUE(Cars().empty());
    MainGameplay::paused = false;
    RunPass(spawner, SeedWithCoins({1}));
    EXPECT_EQ(spawner.totalCars, 1);
}

TEST_F(AI_TrafficTest, KillAllCarsSendsEveryRoutesCarsAndTrailersBackToThePool)
{
    SceneObject& city = MakeRouteContainer({{200, 0, 0}, {100, 0, 0}}, true);
    SceneObject& road = MakeRouteContainer({{0, 0, 200}, {0, 0, 100}}, false, true, 3, true);
    AI_Traffic& first = MakeSpawner(city);
    AI_Traffic& second = MakeSpawner(road);
    int trailers = 0;
    // Makes at least 12 draws, alternating between the routes, then goes on until a trailer is
    // out, 200 at most. Only the road allows trucks, so the trailer comes from there.
    for (int draw = 0; draw < 200 && (draw < 12 || trailers == 0); ++draw) {
        AI_Traffic& spawner = draw % 2 == 0 ? first : second;
        spawner.Spawn(&spawner.waypoints[0]->transform(), 1);
        trailers = 0;
        for (AI_Car* car : Cars()) trailers += car->trailer ? 1 : 0;
    }
    ASSERT_GT(first.totalCars, 0);
    ASSERT_GT(second.totalCars, 0);

    // Called on one spawner alone, yet the other route's cars must go and its count must fall to 0
    // too.
    first.KillAllCars();
    EXPECT_TRUE(pool->Spawned().empty()) << "every car and trailer back in the pool";
    EXPECT_EQ(first.totalCars, 0);
    EXPECT_EQ(second.totalCars, 0);
    engine.RunFrame();
    // Walks through the pool's own children, because the returned copies are no longer listed by
    // Spawned. A joint left on one would still be there when it is next handed out.
    for (int i = 0; i < pool->Owner().transform().ChildCount(); ++i) {
        const SceneObject& copy = pool->Owner().transform().GetChild(i)->Owner();
        EXPECT_EQ(copy.GetComponent<SwingTwistJoint>(), nullptr) << copy.name << " keeps a hitch";
        if (const AI_Car* car = copy.GetComponent<AI_Car>()) {
            EXPECT_FALSE(car->go);
        }
    }
}

TEST_F(AI_TrafficTest, ChangeTargetMovesTheRingAndGivesEveryActiveCarTheNewTruck)
{
    SceneObject& city = MakeRouteContainer({{200, 0, 0}, {100, 0, 0}}, true);
    SceneObject& road = MakeRouteContainer({{0, 0, 200}, {0, 0, 100}}, true);
    AI_Traffic& first = MakeSpawner(city);
    AI_Traffic& second = MakeSpawner(road);
    first.Spawn(&first.waypoints[0]->transform(), 1);
    second.Spawn(&second.waypoints[0]->transform(), 1);
    SceneObject& newTruck = SceneObject::Create("NewTruck");
    newTruck.transform().SetPosition({190, 0, 0});

    first.ChangeTarget(newTruck.transform());
    EXPECT_EQ(first.truck.Get(), &newTruck);
    EXPECT_EQ(second.truck.Get(), &player) << "each spawner is told on its own";
    ASSERT_EQ(Cars().size(), 2u);
    for (AI_Car* car : Cars()) EXPECT_EQ(car->player.Get(), &newTruck) << "whichever route it drives";

    // The ring now lies round the new truck: 200 m from it is far out on the old one's route.
    SceneObject& farRoute = MakeRouteContainer({{390, 0, 0}, {290, 0, 0}}, true);
    AI_Traffic& farSpawner = MakeSpawner(farRoute);
    farSpawner.ChangeTarget(newTruck.transform());
    // The points at 390 and 290 both lie beyond 250 m from the old truck, so it could not cause a
    // spawn. From the new one at 190 they are 200 and 100 m away, which leaves the first inside
    // the ring.
    RunPass(farSpawner, SeedWithCoins({1}));
    EXPECT_EQ(farSpawner.totalCars, 1);
}

} // namespace
