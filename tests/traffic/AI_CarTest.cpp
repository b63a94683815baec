/*
 * Pins down how a pooled AI_Car drives, waits, signals and leaves the road. The base fixture
 * builds car, truck and trailer templates, a pool, a player and a spawner, and its Spawn helper
 * readies a car through Initiate; the lamps fixture adds a sleeping controller and a sky whose
 * hour the tests set. Tests call navigation, the physics step, the late step and the trigger
 * handlers directly, so one call's effect shows before the next. KillMe returns a car between
 * table rows and a later Spawn may hand back the same instance, so leftover state matters. Timed
 * behaviour is reached by backdating stamps.
 */
#include "tests/traffic/TrafficTestScene.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/sky/SkyController.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/CheckLane.h"
#include "traffic/Lane.h"
#include "traffic/SemaforPart.h"

#include <cmath>
#include <functional>

using namespace traffic_test;

namespace {

// A missing lamp counts as dark. The lamp's own active flag is read, so a lamp can still be lit on
// a car that is already back in the pool.
bool Lit(const Ref<SceneObject>& lamp) { return lamp && lamp->ActiveSelf(); }
// True when the lamps all have the wanted state. An empty list passes for either state, so a check
// proves something only if the template really has lamps in that list.
bool AllLit(const std::vector<Ref<SceneObject>>& lamps, bool lit)
{
    for (const Ref<SceneObject>& lamp : lamps) {
        if (Lit(lamp) != lit) return false;
    }
    return true;
}

class AI_CarTest : public TrafficTest {
protected:
    // Takes a car from the pool at `at` and starts it toward route point `start`, as the spawner does.
    AI_Car& Spawn(const std::vector<Ref<SceneObject>>& route, int start, const char* name = "traffic3", bool truck = false,
                  bool closedRoute = true, Vector3 at = Vector3::zero)
    {
        // The identity rotation makes the car face +z, which the steering and distance numbers in
        // the tests rely on.
        SceneObject* object = pool.Spawn(name, at, Quaternion::Identity());
        EXPECT_NE(object, nullptr) << name;
        AI_Car* car = object->GetComponent<AI_Car>();
        // The spawner's count is raised by hand here because KillMe lowers it by one; the tests on
        // despawning compare the two.
        ++spawner.totalCars;
        // The second of the two flags before `truck` switches the lamps on from the start; here
        // both are false, so a spawned car begins dark.
        car->Initiate(&spawner, closedRoute, route, start, &player, false, false, truck);
        return *car;
    }

    // A clock stamp that many seconds before now, so that now minus the stamp is exact.
    static float Ago(float seconds) { return Clock::Time() - seconds; }

    std::unique_ptr<SceneObject> carTemplate = MakeCarTemplate("traffic3");
    std::unique_ptr<SceneObject> truckTemplate = MakeCarTemplate("traffic11", true);
    std::unique_ptr<SceneObject> trailerTemplate = MakeTrailerTemplate("traffic_trailer0");
    // The templates must be declared above the pool: members are initialised in declaration order,
    // and the pool takes their raw pointers while the templates keep ownership.
    ObjectPool& pool = MakePool({carTemplate.get(), truckTemplate.get(), trailerTemplate.get()});
    SceneObject& player = SceneObject::Create("Truck");
    AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
    // A point ahead and to the right: a car at the origin steers toward it.
    std::vector<Ref<SceneObject>> route = MakeRoute({{0, 0, -10}, {3, 0, 10}});
    // The sine of the angle to the target, scaled to the steering range: from the origin to (3, 0,
    // 10) the distance is the root of 9 + 100, so the factor is 3 / 10.44, about 0.287.
    const float steerToTarget = 3 / std::sqrt(109.0f) * AI_Car::MaxSteer;
};

// A car can hold several references at once, but one step consults just the first that is set.
// Red, closed, active or occupied means torque 0, straight wheels and the reference kept;
// otherwise the car drives on and that reference is dropped.
TEST_F(AI_CarTest, TheFirstHoldBackThatIsSetDecidesGoOrStopAndIsForgottenOnceItLetsTheCarGo)
{
    SemaforPart& light = SceneObject::Create("StopLine").AddComponent<SemaforPart>();
    SceneObject& crossingObject = SceneObject::Create("Crossing");
    CaleFerata& crossing = crossingObject.AddComponent<CaleFerata>();
    SceneObject& pedestrians = SceneObject::Create("PedestrianStop");
    Lane& lane = SceneObject::Create("Lane").AddComponent<Lane>();

    // `set` prepares the car, `held` asks whether the reference under test is still there, and
    // `kept` is the answer expected after the step. `steers` false expects a steer input of 0
    // instead of the angle to the target.
    struct Row {
        const char* reference;
        const char* condition;
        std::function<void(AI_Car&)> set;
        std::function<bool(const AI_Car&)> held;
        float torque;
        bool steers;
        bool kept;
    };
    auto semafor = [](const AI_Car& car) { return car.semafor != nullptr; };
    auto caleferata = [](const AI_Car& car) { return car.caleferata != nullptr; };
    auto trecere = [](const AI_Car& car) { return car.trecere_pietoni != nullptr; };
    auto laneHeld = [](const AI_Car& car) { return car.lane != nullptr; };
    // The rows without a reference have nothing to look up, so this constant false matches their
    // `kept` of false.
    auto nothing = [](const AI_Car&) { return false; };
    const std::vector<Row> rows{
        {"semafor", "red", [&](AI_Car& car) { light.isOn = false; car.semafor = &light; }, semafor, 0, false, true},
        {"semafor", "green", [&](AI_Car& car) { light.isOn = true; car.semafor = &light; }, semafor, 1, true, false},
        {"semafor", "green, then red before the line",
         [&](AI_Car& car) {
             // The first navigation call sees green and drops the light, so the later change to
             // red can no longer stop the car.
             light.isOn = true;
             car.semafor = &light;
             car.NavigateTowardsWaypoint();
             light.isOn = false;
         },
         semafor, 1, true, false},
        {"semafor", "green, over an occupied lane",
         [&](AI_Car& car) {
             // With both references set the green light decides alone: the car goes although the
             // lane is occupied, and the lane reference stays for a later step.
             light.isOn = true;
             lane.occupied = true;
             car.semafor = &light;
             car.lane = &lane;
         },
         laneHeld, 1, true, true},
        {"caleferata", "traffic_go false", [&](AI_Car& car) { crossing.traffic_go = false; car.caleferata = &crossing; }, caleferata, 0, false, true},
        {"caleferata", "then true",
         [&](AI_Car& car) {
             // The first navigation call has to leave the reference in place while the crossing is
             // closed; otherwise the second call would have nothing left to release.
             crossing.traffic_go = false;
             car.caleferata = &crossing;
             car.NavigateTowardsWaypoint();
             crossing.traffic_go = true;
         },
         caleferata, 1, true, false},
        {"trecere_pietoni", "trigger active", [&](AI_Car& car) { pedestrians.SetActive(true); car.trecere_pietoni = &pedestrians; }, trecere, 0, false, true},
        {"trecere_pietoni", "inactive", [&](AI_Car& car) { pedestrians.SetActive(false); car.trecere_pietoni = &pedestrians; }, trecere, 1, true, false},
        {"lane", "occupied", [&](AI_Car& car) { lane.occupied = true; car.lane = &lane; }, laneHeld, 0, false, true},
        {"lane", "free", [&](AI_Car& car) { lane.occupied = false; car.lane = &lane; }, laneHeld, 1, true, false},
        {"none", "an obstacle flag", [](AI_Car& car) { car.obstacleR = true; }, nothing, 0, true, false},
        {"none", "clear", [](AI_Car&) {}, nothing, 1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.reference) + ": " + row.condition);
        AI_Car& car = Spawn(route, 1);
        // The pool can hand back the car of the row before, and the obstacle row leaves obstacleR
        // set. Without this reset the "clear" row could be held by it.
        car.obstacle = car.obstacleL = car.obstacleR = false;
        // Neither outcome gives -1, so a torque of 0 or 1 afterwards must have been written by
        // navigation.
        car.inputTorque = -1;
        row.set(car);
        car.NavigateTowardsWaypoint();
        EXPECT_EQ(car.inputTorque, row.torque);
        // The obstacle row is the one that separates the two inputs: the torque drops to 0 but the
        // car still steers toward its target, whereas a waiting car also straightens its wheels.
        EXPECT_NEAR(car.inputSteer, row.steers ? steerToTarget : 0.0f, 1e-5f);
        EXPECT_EQ(row.held(car), row.kept);
        car.KillMe();
    }
}

// The handlers are called directly with zones built by tag, so no overlap has to be simulated.
// Entering and leaving are checked apart, because some tags act on just one of them.
TEST_F(AI_CarTest, ScenesTriggersSetAndClearWhatTheCarWaitsForByTheirTags)
{
    AI_Car& car = Spawn(route, 1);

    Collider& stopLine = MakeZone("semaforOff");
    SemaforPart& head = stopLine.Owner().AddComponent<SemaforPart>();
    // Entering under the "off" tag stores the light found on the zone; leaving must clear it under
    // the "on" tag as well, or a car that waited for green would carry the old light along.
    car.OnTriggerEnter(stopLine);
    EXPECT_EQ(car.semafor.Get(), &head);
    stopLine.Owner().tag = "semaforOn"; // the light changed while the car stood in the line
    car.OnTriggerExit(stopLine);
    EXPECT_EQ(car.semafor, nullptr);

    SceneObject& crossingObject = SceneObject::Create("CaleFerata");
    CaleFerata& crossing = crossingObject.AddComponent<CaleFerata>();
    Collider& crossingLine = MakeZone("caleferata_stop", Vector3::zero, {4, 3, 2}, &crossingObject);
    car.OnTriggerEnter(crossingLine);
    EXPECT_EQ(car.caleferata.Get(), &crossing) << "the crossing of the line's parent";
    car.OnTriggerExit(crossingLine);
    EXPECT_EQ(car.caleferata, nullptr);
    crossingLine.Owner().tag = "caleferata_go";
    car.OnTriggerEnter(crossingLine);
    EXPECT_EQ(car.caleferata, nullptr) << "entering a go line sets nothing";
    // Set by hand because entering a go line stores nothing, and the exit needs a reference to
    // clear.
    car.caleferata = &crossing;
    car.OnTriggerExit(crossingLine);
    EXPECT_EQ(car.caleferata, nullptr) << "leaving it forgets the crossing";

    Collider& pedestrians = MakeZone("traffic_stop_trecere");
    car.OnTriggerEnter(pedestrians);
    // Here the car keeps the zone's object itself, not a component on it; navigation then waits
    // for as long as that object is active.
    EXPECT_EQ(car.trecere_pietoni.Get(), &pedestrians.Owner());
    car.OnTriggerExit(pedestrians);
    EXPECT_EQ(car.trecere_pietoni, nullptr);

    Lane& lane = SceneObject::Create("Lane").AddComponent<Lane>();
    Collider& start = MakeZone("start_lane_check");
    // The start zone names the lane through its CheckLane component. Entering it copies that lane
    // to the car and opens a check, and entering the end zone closes the check and drops the lane.
    start.Owner().AddComponent<CheckLane>().lane = &lane;
    Collider& check = MakeZone("lane_check");
    car.OnTriggerEnter(start);
    EXPECT_EQ(car.lane.Get(), &lane);
    EXPECT_TRUE(car.checking_lane);
    car.OnTriggerEnter(check);
    EXPECT_EQ(car.lane, nullptr);
    EXPECT_FALSE(car.checking_lane);
    // checking_lane is false by now, so this covers a car that reaches the end zone without an
    // open check: it keeps the lane until it leaves the zone.
    car.lane = &lane;
    car.OnTriggerEnter(check);
    EXPECT_EQ(car.lane.Get(), &lane) << "no check under way: entering the end of one leaves the lane";
    car.OnTriggerExit(check);
    EXPECT_EQ(car.lane, nullptr) << "leaving it forgets the lane";

    Collider& gateZone = MakeZone("barrier");
    AnimationPlayer& gate = AddGateClips(gateZone.Owner());
    gateZone.Owner().AddComponent<Barrier>().anim = &gate;
    car.OnTriggerEnter(gateZone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::OpenClip));
    car.OnTriggerExit(gateZone);
    EXPECT_TRUE(gate.IsPlaying(Barrier::CloseClip));

    // Hitting the player's rig puts the hazards on; hitting other traffic does not.
    SceneObject& other = SceneObject::Create("OtherCar");
    other.tag = "Traffic";
    Contact contact;
    contact.collider = &other.AddComponent<BoxCollider>();
    car.OnContactEnter(contact);
    EXPECT_FALSE(car.avarii);
    other.tag = "Car";
    car.OnContactEnter(contact);
    EXPECT_TRUE(car.avarii);
}

// The target starts from 8 in the city, 12 for a highway car and 7 for a highway truck, and
// steering lowers it. In the city 0.5 of steering takes off 6.25 and leaves 1.75, while on the
// highway 0.2 already takes off 5, from 12 to 7.
TEST_F(AI_CarTest, TargetSpeedFallsWithTheLastStepsSteeringAndFollowsSlowZones)
{
    const std::vector<Ref<SceneObject>> highwayRoute = MakeRoute({{0, 0, -10}, {0, 0, 100}}, Flag::Highway, "Highway");
    Collider& slow = MakeZone("low_speed");
    struct Row {
        const char* what;
        bool onHighway;
        bool truck;
        float steer;
        int zone; // 0 never entered, 1 inside, 2 entered and left
        float target;
    };
    const Row rows[] = {
        {"city, straight", false, false, 0, 0, 8},
        {"city, steer 0.5", false, false, 0.5f, 0, 1.75f},
        {"city, steer 0.64", false, false, 0.64f, 0, 0},
        {"highway car", true, false, 0, 0, 12},
        {"highway truck", true, true, 0, 0, 7},
        {"highway car, steer 0.2", true, false, 0.2f, 0, 7},
        {"car in a slow zone", true, false, 0, 1, 7},
        {"car out of it", true, false, 0, 2, 12},
        {"truck in a slow zone", true, true, 0, 1, 7},
        {"truck out of it", true, true, 0, 2, 7},
    };
    // Row order matters, because a car put back inside a slow zone stays slow in its next life.
    // The plain highway rows therefore run before the zone rows, and each "out of it" row enters
    // and leaves again.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AI_Car& car = Spawn(row.onHighway ? highwayRoute : route, 1, row.truck ? "traffic11" : "traffic3", row.truck);
        if (row.zone >= 1) car.OnTriggerEnter(slow);
        if (row.zone == 2) car.OnTriggerExit(slow);
        // Written just before the step, since the step derives the target speed from the steering
        // that was left by the previous one.
        car.inputSteer = row.steer;
        car.OnPhysicsStep();
        EXPECT_EQ(car.highway, row.onHighway);
        // A target of zero is checked as an upper bound: EXPECT_FLOAT_EQ allows almost no rounding
        // error around zero, and a slightly negative result is acceptable too.
        if (row.target == 0) EXPECT_LE(car.maxSpeed_toSet, 0.0f);
        else EXPECT_FLOAT_EQ(car.maxSpeed_toSet, row.target);
        car.KillMe();
    }
}

// Two separate rules can pass a point: a local radius of 1 m, or 2 m after a highway start, and a
// straight distance below 2 m. A target 5 m up and 0.99 m ahead is about 5.1 m away in a straight
// line, so only the local rule can pass it. The sideways targets lie outside the 1 m radius and
// test the straight rule.
TEST_F(AI_CarTest, APointIsPassedInsideTheLocalRadiusOrBelowTwoMetresStraight)
{
    struct Row {
        const char* what;
        Flag start;
        Vector3 target; // from the car, which stands at the origin facing +z
        bool passed;
    };
    // Raised targets separate the local distance (at the car's height) from the straight one.
    const Row rows[] = {
        {"local 0.99 m", Flag::City, {0, 5, 0.99f}, true},
        {"local 1.01 m", Flag::City, {0, 5, 1.01f}, false},
        {"local 1.99 m from a highway start", Flag::Highway, {0, 5, 1.99f}, true},
        {"local 2.01 m from a highway start", Flag::Highway, {0, 5, 2.01f}, false},
        {"straight 1.99 m", Flag::City, {1.99f, 0, 0}, true},
        {"straight 2.01 m", Flag::City, {2.01f, 0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The later points are far off, so one call can advance the index by one at most, and the
        // point under test is not the last of its route.
        const auto points = MakeRoute({row.target, {0, 0, 50}, {0, 0, 100}}, row.start);
        AI_Car& car = Spawn(points, 0);
        // The radius is taken from the start point's flag during Initiate, before the car has
        // moved at all.
        EXPECT_EQ(car.waypoint_passed, row.start == Flag::Highway ? 2.0f : 1.0f);
        car.NavigateTowardsWaypoint();
        EXPECT_EQ(car.currentWaypoint, row.passed ? 1 : 0);
        car.KillMe();
    }
}

TEST_F(AI_CarTest, PassingAPointTakesItsHighwayFlagAndALoopWrapsToItsFirstPoint)
{
    std::vector<Ref<SceneObject>> loop = MakeRoute({{0, 0, 0.5f}, {0, 0, 40}, {0, 0, 80}});
    // Only the first point is flagged as highway, so the car's flag shows which point it was taken
    // from.
    loop[0]->GetComponent<CurrentWaypoint>()->Highway = true;
    AI_Car& car = Spawn(loop, 2);
    EXPECT_FALSE(car.highway);
    // The index is moved by hand. Point 0 lies 0.5 m from the car, inside the 1 m radius, so the
    // next call passes it.
    car.currentWaypoint = 0;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.currentWaypoint, 1);
    EXPECT_TRUE(car.highway) << "the flag of the point just passed";

    car.transform().SetPosition({0, 0, 80});
    car.currentWaypoint = 2;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.currentWaypoint, 0) << "after the last point of a loop comes its first";
    EXPECT_TRUE(car.go);
    // Point 2 was just passed and is a city point. The new target, point 0, is flagged as highway,
    // but that does not count until it is passed in turn.
    EXPECT_FALSE(car.highway);
}

// On an open route, passing the last point ends the trip: the truck lets go of its trailer, both
// return to the pool and the spawner counts one vehicle less, not two.
TEST_F(AI_CarTest, AtTheEndOfAnOpenRouteTheTruckAndItsTrailerGoBackToThePool)
{
    const auto open = MakeRoute({{0, 0, -20}, {0, 0, 0.5f}});
    AI_Car& truck = Spawn(open, 1, "traffic11", true, false);
    SceneObject* trailer = pool.Spawn("traffic_trailer0", truck.trailer_spawn->transform().Position(), Quaternion::Identity());
    ASSERT_NE(trailer, nullptr);
    truck.AttachTraier(trailer);
    ASSERT_NE(truck.trailer_joint, nullptr);
    // This reference must not be used after the navigation call below, which removes the joint.
    const SwingTwistJoint& joint = *truck.trailer_joint;
    EXPECT_EQ(joint.anchor, truck.trailer_spawn->transform().LocalPosition());
    EXPECT_EQ(joint.axis, Vector3::right);
    EXPECT_EQ(joint.swingAxis, Vector3::up);
    EXPECT_TRUE(joint.autoConfigureConnectedAnchor);
    EXPECT_EQ(joint.connectedBody.Get(), trailer->GetComponent<RigidBody>());
    EXPECT_EQ(joint.swing1Limit, 120);
    EXPECT_EQ(joint.swing2Limit, 0);
    EXPECT_EQ(joint.lowTwistLimit, -20);
    EXPECT_EQ(joint.highTwistLimit, 20);
    engine.RunFrame();
    // The trailer is given a speed so that the later check for zero proves it was stopped on its
    // way back to the pool.
    trailer->GetComponent<RigidBody>()->SetVelocity({0, 0, 5});
    const int before = spawner.totalCars;
    // The green light decides the step and, as with the occupied lane in the hold-back test,
    // leaves the lane reference alone. Finding the lane null afterwards therefore points to the
    // return to the pool as what cleared it.
    truck.semafor = SceneObject::Create("StopLine").AddComponent<SemaforPart>();
    truck.semafor->isOn = true;
    truck.lane = SceneObject::Create("Lane").AddComponent<Lane>();

    truck.NavigateTowardsWaypoint();
    EXPECT_FALSE(truck.go);
    EXPECT_FALSE(pool.IsSpawned(&truck.Owner()));
    EXPECT_FALSE(pool.IsSpawned(trailer));
    EXPECT_FALSE(truck.Owner().ActiveSelf());
    EXPECT_FALSE(trailer->ActiveSelf());
    EXPECT_EQ(truck.trailer, nullptr);
    EXPECT_EQ(truck.trailer_joint, nullptr);
    EXPECT_EQ(trailer->GetComponent<RigidBody>()->Velocity(), Vector3::zero);
    EXPECT_EQ(truck.lane, nullptr);
    EXPECT_EQ(spawner.totalCars, before - 1);
    // The truck's pointer to the joint is null at once, but the component itself is looked up only
    // after a frame has run, since its removal may wait for the end of the frame.
    engine.RunFrame();
    EXPECT_EQ(truck.Owner().GetComponent<SwingTwistJoint>(), nullptr) << "the joint is gone";
}

// A route point without a CurrentWaypoint component must not stop the car: the index still
// advances, the gap is logged and the highway flag keeps its last value.
TEST_F(AI_CarTest, APassedPointWithoutItsFlagIsLoggedAndTheHighwayFlagStays)
{
    std::vector<Ref<SceneObject>> points = MakeRoute({{0, 0, -10}, {0, 0, 0.5f}, {0, 0, 40}}, Flag::Missing);
    // One real flag on point 0 turns the car's highway flag on first. If it were still false,
    // keeping the flag could not be told from resetting it.
    points[0]->AddComponent<CurrentWaypoint>().Highway = true;
    AI_Car& car = Spawn(points, 0);
    car.transform().SetPosition({0, 0, -10});
    car.NavigateTowardsWaypoint();
    ASSERT_TRUE(car.highway);
    car.transform().SetPosition(Vector3::zero);
    ScopedLogCapture log;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.currentWaypoint, 2);
    EXPECT_TRUE(log.Contains("CurrentWaypoint for waypoint is missing!")) << log.Text();
    EXPECT_TRUE(log.Contains("wp2")) << "the next point is named: " << log.Text();
    EXPECT_TRUE(car.highway);
}

// The direction to such a target has zero length, so normalising it blindly would divide by zero
// and could spread NaN into the steering and the rotation.
TEST_F(AI_CarTest, ATargetAtTheCarsOwnPositionSteersStraight)
{
    const auto points = MakeRoute({{0, 0, 0}, {0, 0, 40}});
    AI_Car& car = Spawn(points, 0);
    car.inputSteer = 3;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.inputSteer, 0);
    EXPECT_EQ(car.currentWaypoint, 1);
    // Navigation has just moved on to point 1, so the index is put back to give the physics step
    // the same zero-length direction.
    car.currentWaypoint = 0;
    car.OnPhysicsStep();
    const Quaternion facing = car.transform().Rotation();
    EXPECT_TRUE(std::isfinite(facing.x) && std::isfinite(facing.y) && std::isfinite(facing.z) && std::isfinite(facing.w));
}

// Both inputs are seeded with odd values, and finding them unchanged shows that navigation
// returned before writing either of them.
TEST_F(AI_CarTest, NavigationDoesNothingWithoutARouteOrPastItsEnd)
{
    AI_Car& car = Spawn({}, 0);
    car.inputSteer = 2;
    car.inputTorque = 0.5f;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.inputSteer, 2);
    EXPECT_EQ(car.inputTorque, 0.5f);
    car.waypoints = route;
    // The route has two points, so index 2 is one past the end. That is not treated as an arrival:
    // the car keeps `go` and stays on the road.
    car.currentWaypoint = 2;
    car.NavigateTowardsWaypoint();
    EXPECT_EQ(car.inputSteer, 2);
    EXPECT_TRUE(car.go);
}

TEST_F(AI_CarTest, EachPhysicsStepShapesTheSpeedTurnsAndPushesUnlessBlocked)
{
    const auto highwayRoute = MakeRoute({{0, 0, -10}, {0, 0, 100}}, Flag::Highway, "Highway");
    // A frame has to run first so that the clock has a delta to report.
    engine.RunFrame();
    const float dt = Clock::Delta(); // called here between frames, the step reads the frame's delta
    struct Row {
        const char* what;
        bool onHighway;
        float torque;
        float steer;     // of the previous step
        bool blocked;
        bool avoid;
        Vector3 velocity;
    };
    const Row rows[] = {
        {"driving in town", false, 1, 0, false, false, {0, 0, 5}},
        {"braking in town", false, 0, 0, false, false, {0, 0, 5}},
        {"blocked in town", false, 1, 0, true, false, {0, 0, 5}},
        {"blocked on a highway", true, 1, 0, true, false, {0, 0, 5}},
        {"standing", false, 1, 0, false, false, {0, 0, 0}},
        {"avoidObs never turns", false, 1, 0, false, true, {0, 0, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Steering toward a point 45 degrees to the right.
        const auto points = MakeRoute({{0, 0, -10}, {20, 0, 20}}, row.onHighway ? Flag::Highway : Flag::City);
        AI_Car& car = Spawn(points, 1);
        RigidBody& body = *car.GetComponent<RigidBody>();
        car.inputTorque = row.torque;
        car.inputSteer = row.steer;
        car.obstacle = row.blocked;
        car.avoidObs = row.avoid;
        body.SetVelocity(row.velocity);
        car.OnPhysicsStep();
        const float speed = row.velocity.Magnitude();
        // The rows all use a previous steering of 0, so these are the full targets, without a
        // reduction for turning.
        const float target = row.onHighway ? 12.0f : 8.0f;
        // Driving closes half of the gap to the target per second, braking 6.5 times the gap to
        // almost zero. With a delta of 0.02 and a speed of 5 in town, driving gives 5 + 3 * 0.01 =
        // 5.03 and braking gives about 4.35.
        float expected = row.torque > 0 ? speed + (target - speed) * dt * 0.5f : speed + (0.0001f - speed) * dt * 6.5f;
        // The formula alone would give a resting car some speed, but its velocity is still
        // expected to be zero right after the step.
        if (row.velocity == Vector3::zero) expected = 0;
        // An obstacle damps the speed on the highway only; in town a blocked car keeps the same
        // speed as a free one at this point. With the same delta, 5 first becomes 5.07 and then
        // 5.07 * 0.98, about 4.97.
        if (row.blocked && row.onHighway) expected *= 1 - dt;
        EXPECT_NEAR(body.Velocity().Magnitude(), expected, 1e-4f);
        // The target lies at 45 degrees, so the sideways part of the unit direction is about 0.707
        // and the step turns the car by 3.54 degrees, or 4.24 on the highway. Neither speed nor
        // delta enters, so the standing car turns as well.
        const float turn = row.avoid ? 0.0f : std::sqrt(0.5f) * 5 * (row.onHighway ? 1.2f : 1.0f);
        EXPECT_NEAR(car.transform().EulerAngles().y, turn, 1e-3f);
        car.avoidObs = false;
        car.obstacle = false;
        car.KillMe();
    }
}

TEST_F(AI_CarTest, TheWheelsSpinOnlyNearThePlayerAndTheSecondLeftRearTurnsLikeTheRight)
{
    AI_Car& truck = Spawn(route, 1, "traffic11", true);
    RigidBody& body = *truck.GetComponent<RigidBody>();
    truck.inputTorque = 0;
    // The two distances lie on either side of the 40 m limit within which the wheels are animated.
    for (float distance : {39.0f, 41.0f}) {
        SCOPED_TRACE(distance);
        player.transform().SetPosition({distance, 0, 0});
        // Starting from an identity rotation makes the measured pitch the turn of this one step,
        // without what the round before added.
        for (const Ref<SceneObject>* wheel : {&truck.wheel_fl, &truck.wheel_fr, &truck.wheel_rl, &truck.wheel_rr, &truck.wheel_rl2, &truck.wheel_rr2}) {
            (*wheel)->transform().SetLocalRotation(Quaternion::Identity());
        }
        body.SetVelocity({0, 0, 2});
        truck.OnPhysicsStep();
        // The speed is read after the step because braking has already lowered it by then; at just
        // under 2 the wheels turn by a little less than 9 degrees.
        const float turn = distance < 40 ? body.Velocity().Magnitude() * 4.5f : 0.0f;
        auto pitch = [](const Ref<SceneObject>& wheel) {
            const float x = wheel->transform().LocalEulerAngles().x;
            // Euler angles may come back in the range 0 to 360, so a backward turn of 9 degrees
            // reads as 351 and is folded to -9 before comparing.
            return x > 180 ? x - 360 : x;
        };
        EXPECT_NEAR(pitch(truck.wheel_fl), turn, 1e-3f);
        EXPECT_NEAR(pitch(truck.wheel_rl), turn, 1e-3f);
        EXPECT_NEAR(pitch(truck.wheel_fr), -turn, 1e-3f);
        EXPECT_NEAR(pitch(truck.wheel_rr), -turn, 1e-3f);
        EXPECT_NEAR(pitch(truck.wheel_rl2), -turn, 1e-3f);
        EXPECT_NEAR(pitch(truck.wheel_rr2), -turn, 1e-3f);
    }
}

TEST_F(AI_CarTest, TheRaysSeeSolidsOnTheirLayersButNoTriggersAndLightTheStopLamps)
{
    AI_Car& car = Spawn(route, 1);
    struct Row {
        const char* what;
        bool trigger;
        int layer;
        float ahead; // from the ray origins
        bool seen;
    };
    const Row rows[] = {
        {"the player's truck", false, 0, 5, true},
        {"other traffic", false, 11, 5, true},
        {"beyond the rays", false, 0, 6.6f, false},
        {"a stop line", true, 0, 3, false},
        {"the road's layer", false, 8, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SceneObject& thing = SceneObject::Create("Thing");
        thing.layer = row.layer;
        // The box is 1 m deep, so adding half of that puts its near face exactly `ahead` metres
        // from the ray origins at z 2.3. Its width of 4 m lets it cover all three rays.
        thing.transform().SetPosition({0, 1, 2.3f + row.ahead + 0.5f});
        BoxCollider& box = thing.AddComponent<BoxCollider>();
        box.size = {4, 2, 1};
        box.isTrigger = row.trigger;
        // The box was placed outside a simulation step, so its new position has to be pushed to
        // physics before the rays are cast.
        Physics::SyncTransforms();
        car.CheckInFront();
        EXPECT_EQ(car.obstacle, row.seen);
        EXPECT_EQ(car.obstacleL, row.seen);
        EXPECT_EQ(car.obstacleR, row.seen);
        // Together these two checks demand that the stop lamps agree: the first requires both when
        // something is seen, the second allows neither when nothing is.
        EXPECT_EQ(Lit(car.stop0) && Lit(car.stop1), row.seen);
        EXPECT_EQ(Lit(car.stop0) || Lit(car.stop1), row.seen);
        // Removed at once and synced again, or the box of this row could still be hit by the rays
        // of the next one.
        DestroyNow(&thing);
        Physics::SyncTransforms();
    }
}

// The lamps and the hour come through the spawner's controller; the controller's own start-up
// never runs here (its object stays asleep).
class AI_CarLampsTest : public AI_CarTest {
protected:
    AI_CarLampsTest()
    {
        SceneObject& controller = SceneObject::Create("Controller");
        // The object is put to sleep before the component is added; in the other order the
        // controller could wake up while being attached.
        controller.SetActive(false);
        MainGameplay& main = controller.AddComponent<MainGameplay>();
        SceneObject& skyObject = SceneObject::Create("Sky");
        skyObject.SetActive(false);
        sky = &skyObject.AddComponent<SkyController>();
        main.sky_script = sky;
        spawner.main = &main;
    }

    // Runs the late step once to take its first stamp, then with the 3-second check due.
    void LateStepsWithTheCheckDue(AI_Car& car)
    {
        car.OnLateFrame();
        // Just over 3 seconds, because a stamp that is exactly 3 seconds old is not due yet.
        car.lastTime = Ago(3.01f);
        car.OnLateFrame();
    }

    SkyController* sky = nullptr;
};

// The limits are strict: the lamps are expected on at 6.99 and 19.01 but off at exactly 7 and 19,
// and also off at exactly 0.
TEST_F(AI_CarLampsTest, EveryThreeSecondsTheLampsFollowTheHour)
{
    const std::pair<float, bool> hours[] = {{0.0f, false}, {6.99f, true}, {7.0f, false}, {12, false}, {19.0f, false}, {19.01f, true}};
    AI_Car& car = Spawn(route, 1);
    for (const auto& [hour, lit] : hours) {
        SCOPED_TRACE(hour);
        sky->hour = hour;
        // Starting from the opposite state forces the check to switch the lamps; a check that did
        // nothing would fail each row.
        car.Lights(!lit);
        LateStepsWithTheCheckDue(car);
        EXPECT_EQ(car.lights, lit);
        for (const Ref<SceneObject>* lamp : {&car.farL, &car.farR, &car.poz_spate0, &car.poz_spate1}) EXPECT_EQ(Lit(*lamp), lit);
    }
    // Not before the 3 s are up.
    sky->hour = 22;
    car.Lights(false);
    car.lastTime = Ago(3);
    car.OnLateFrame();
    EXPECT_FALSE(car.lights);
    EXPECT_EQ(car.lastTime, Ago(3)) << "the stamp waits for the check";
}

// The hazards, the hour and the 3-second check would all be due here, so an unchanged car shows
// that the late step stops early when there is no player.
TEST_F(AI_CarLampsTest, WithoutAPlayerTheCarNeitherFlashesNorDespawnsNorSwitchesLamps)
{
    sky->hour = 22;
    AI_Car& car = Spawn(route, 1);
    car.player = nullptr;
    car.avarii = true;
    car.last_update_blinkers = Ago(0.5f);
    car.lastTime = Ago(100);
    player.transform().SetPosition({5000, 0, 0});
    car.OnLateFrame();
    EXPECT_TRUE(pool.IsSpawned(&car.Owner()));
    EXPECT_FALSE(car.lights);
    EXPECT_TRUE(AllLit(car.blinkers_left, false));
    EXPECT_EQ(car.lastTime, Ago(100));
}

TEST_F(AI_CarLampsTest, WithoutAControllerTheCheckDespawnsButLeavesTheLamps)
{
    spawner.main = nullptr;
    // The map is set before Spawn because Initiate derives the despawn distance from it: 250 on
    // this map, which the player at 300 exceeds.
    Level::SetMap("3");
    AI_Car& car = Spawn(route, 1);
    player.transform().SetPosition({300, 0, 0});
    car.Lights(true);
    LateStepsWithTheCheckDue(car);
    EXPECT_FALSE(pool.IsSpawned(&car.Owner()));
    // Without a controller there is no hour to read, so the lamps keep their state, even on the
    // car that has just gone back to the pool.
    EXPECT_TRUE(car.lights);
    EXPECT_TRUE(Lit(car.farL));
}

// Up to and including 0.35 s after the stamp the lamps are dark, then lit. Past 0.75 s the stamp
// is renewed, but that same step still shows them lit, so the dark part begins with the next step.
// Hazards light both sides and override the indicators; with both indicators set, the left one
// wins.
TEST_F(AI_CarLampsTest, TheIndicatorsFlashDarkForTheFirstThirtyFiveHundredthsOfEachPeriod)
{
    AI_Car& car = Spawn(route, 1);
    car.OnLateFrame(); // the first stamp of the 3-second check
    struct Row {
        const char* what;
        bool hazards, left, right;
        float since; // seconds since the flash stamp
        bool leftLit, rightLit, renewed;
    };
    const Row rows[] = {
        {"left, 0.35 s", false, true, false, 0.35f, false, false, false},
        {"left, 0.36 s", false, true, false, 0.36f, true, false, false},
        {"left, 0.75 s", false, true, false, 0.75f, true, false, false},
        {"left, 0.76 s", false, true, false, 0.76f, true, false, true},
        {"right, 0.5 s", false, false, true, 0.5f, false, true, false},
        {"left before right", false, true, true, 0.5f, true, false, false},
        {"hazards, 0.5 s", true, true, false, 0.5f, true, true, false},
        {"hazards, 0.2 s", true, false, false, 0.2f, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        car.avarii = row.hazards;
        car.blinking_left = row.left;
        car.blinking_right = row.right;
        car.Initiate(&spawner, true, route, 1, &player, false, false, false); // every lamp dark, flags kept
        // Initiate clears the hazard flag while the indicator flags survive it, so this one has to
        // be set again.
        car.avarii = row.hazards;
        car.last_update_blinkers = Ago(row.since);
        car.OnLateFrame();
        EXPECT_TRUE(AllLit(car.blinkers_left, row.leftLit));
        EXPECT_TRUE(AllLit(car.blinkers_right, row.rightLit));
        EXPECT_EQ(car.last_update_blinkers, row.renewed ? Clock::Time() : Ago(row.since));
    }
}

TEST_F(AI_CarLampsTest, IndicatorTriggersPickASideAndTheStopPutsBothOut)
{
    AI_Car& car = Spawn(route, 1);
    car.OnLateFrame();
    // Half a second after the stamp falls in the lit part of the period, so one late step shows
    // which sides are flashing.
    auto flash = [&] {
        car.last_update_blinkers = Ago(0.5f);
        car.OnLateFrame();
    };
    car.OnTriggerEnter(MakeZone("traffic_blinkL"));
    EXPECT_TRUE(car.blinking_left);
    EXPECT_FALSE(car.blinking_right);
    flash();
    EXPECT_TRUE(AllLit(car.blinkers_left, true));
    EXPECT_TRUE(AllLit(car.blinkers_right, false));

    car.OnTriggerEnter(MakeZone("traffic_blinkStop"));
    EXPECT_FALSE(car.blinking_left || car.blinking_right);
    // The lamps go out on entering the trigger, without waiting for a late step; the flash after
    // it shows that they also stay out.
    EXPECT_TRUE(AllLit(car.blinkers_left, false));
    flash();
    EXPECT_TRUE(AllLit(car.blinkers_left, false));

    car.OnTriggerEnter(MakeZone("traffic_blinkR"));
    EXPECT_FALSE(car.blinking_left);
    EXPECT_TRUE(car.blinking_right);
    flash();
    EXPECT_TRUE(AllLit(car.blinkers_right, true));
    car.OnTriggerExit(MakeZone("traffic_blinkStop"));
    EXPECT_TRUE(car.blinking_right) << "leaving an indicator trigger does nothing";
}

// The distance must be exceeded, not just reached: 250 still keeps the car on map "3" and 251
// sends it back, with 400 and 401 doing the same on "a1".
TEST_F(AI_CarLampsTest, ACarFallingFarBehindGoesBackToThePoolBeyondItsMapsDistance)
{
    struct Row {
        const char* map;
        float distance;
        bool despawned;
    };
    const Row rows[] = {{"3", 250, false}, {"3", 251, true}, {"a1", 400, false}, {"a1", 401, true}, {"road_a", 401, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.map) + " at " + std::to_string(row.distance));
        Level::SetMap(row.map);
        spawner.totalCars = 1;
        AI_Car& car = Spawn(route, 1);
        player.transform().SetPosition({0, 0, row.distance});
        LateStepsWithTheCheckDue(car);
        EXPECT_EQ(pool.IsSpawned(&car.Owner()), !row.despawned);
        // The count is set to 1 and Spawn raises it to 2, so a despawn brings it back to 1.
        EXPECT_EQ(spawner.totalCars, row.despawned ? 1 : 2);
        // A car that has despawned is already in the pool, and a second KillMe could lower the
        // count again.
        if (!row.despawned) car.KillMe();
    }
}

// Initiate does not reset the slow-zone state, the indicator flags or checking_lane, so a reused
// car starts with what its last life left behind.
TEST_F(AI_CarTest, StateThatInitiateLeavesSurvivesIntoTheNextLife)
{
    const auto highwayRoute = MakeRoute({{0, 0, -10}, {0, 0, 100}}, Flag::Highway, "Highway");
    Collider& slow = MakeZone("low_speed");
    // The steering is zeroed so that the returned speed shows just the road, the vehicle and the
    // slow zone.
    auto targetSpeed = [](AI_Car& car) {
        car.inputSteer = 0;
        car.OnPhysicsStep();
        return car.maxSpeed_toSet;
    };

    AI_Car& truck = Spawn(highwayRoute, 1, "traffic11", true);
    truck.OnTriggerEnter(slow);
    truck.KillMe(); // inside the zone: it never hears itself leave
    AI_Car& truckAgain = Spawn(highwayRoute, 1, "traffic11", true);
    EXPECT_EQ(&truckAgain, &truck);
    // A highway truck aims for 7 inside or outside a slow zone, so its leftover state does not
    // show. The car below, with 12 as its normal target, makes it visible.
    EXPECT_FLOAT_EQ(targetSpeed(truckAgain), 7);

    AI_Car& car = Spawn(highwayRoute, 1, "traffic3");
    car.OnTriggerEnter(slow);
    car.blinking_left = true;
    car.checking_lane = true;
    car.KillMe();
    AI_Car& carAgain = Spawn(highwayRoute, 1, "traffic3");
    ASSERT_EQ(&carAgain, &car);
    EXPECT_FLOAT_EQ(targetSpeed(carAgain), 7) << "still slow from its last life";
    EXPECT_TRUE(carAgain.blinking_left);
    EXPECT_TRUE(carAgain.checking_lane);
    // Leaving the zone is what restores the normal speed, so the car has to pass through one again
    // to recover.
    carAgain.OnTriggerEnter(slow);
    carAgain.OnTriggerExit(slow);
    EXPECT_FLOAT_EQ(targetSpeed(carAgain), 12);
}

// The Spawn helper is bypassed so that the body and the flags can be dirtied between taking the
// truck from the pool and initiating it; the checks then show what Initiate resets.
TEST_F(AI_CarTest, InitiateStartsTheCarFromItsStartPoint)
{
    const auto highwayRoute = MakeRoute({{0, 0, -10}, {0, 0, 100}}, Flag::Highway, "Highway");
    Level::SetMap("a7");
    SceneObject* object = pool.Spawn("traffic11", Vector3::zero, Quaternion::Identity());
    AI_Car& truck = *object->GetComponent<AI_Car>();
    RigidBody& body = *object->GetComponent<RigidBody>();
    engine.RunFrame();
    body.SetVelocity({3, 0, 3});
    truck.crashed = truck.avarii = true;
    truck.Initiate(&spawner, false, highwayRoute, 1, &player, false, true, true);
    EXPECT_TRUE(truck.go);
    // A truck's centre of mass is moved 1 m forward, while the car further down keeps it at z 0.
    EXPECT_EQ(body.CenterOfMass(), Vector3(0, 0.1f, 1));
    EXPECT_EQ(body.Velocity(), Vector3::zero);
    EXPECT_EQ(truck.despawn_distance, 400);
    EXPECT_FALSE(truck.crashed || truck.avarii);
    EXPECT_EQ(truck.trafficScript.Get(), &spawner);
    EXPECT_FALSE(truck.closed);
    EXPECT_EQ(truck.currentWaypoint, 1);
    EXPECT_EQ(truck.player.Get(), &player);
    EXPECT_TRUE(truck.highway);
    EXPECT_TRUE(truck.isTruck);
    EXPECT_EQ(truck.waypoint_passed, 2);
    EXPECT_TRUE(truck.lights);
    EXPECT_TRUE(Lit(truck.farL) && Lit(truck.poz_spate1));
    EXPECT_TRUE(AllLit(truck.blinkers_left, false) && AllLit(truck.blinkers_right, false));

    Level::SetMap("12");
    AI_Car& car = Spawn(route, 1);
    EXPECT_EQ(car.GetComponent<RigidBody>()->CenterOfMass(), Vector3(0, 0.1f, 0));
    EXPECT_EQ(car.despawn_distance, 250);
    EXPECT_FALSE(car.lights);
}

// The shadow is dropped for tier 0 exactly, not for tiers up to 0: -1 keeps it just as 1 does.
TEST_F(AI_CarTest, TheShadowGoesAtTheLowestTierButOneOnly)
{
    for (int tier : {0, -1, 1}) {
        SCOPED_TRACE(tier);
        Level::SetDeviceRange(tier);
        auto source = MakeCarTemplate("traffic5");
        ObjectPool& tierPool = MakePool({source.get()}, 1, "Tier"); // a fresh instance, whose start is still to come
        SceneObject* object = tierPool.Spawn("traffic5", Vector3::zero, Quaternion::Identity());
        AI_Car& car = *object->GetComponent<AI_Car>();
        // The car's start runs within this frame and decides about the shadow, so the device tier
        // has to be set before it.
        engine.RunFrame();
        EXPECT_EQ(car.shadow != nullptr, tier != 0);
        // The pool is destroyed inside the loop because its template belongs to `source`, which is
        // released when the loop body ends.
        DestroyNow(&tierPool.Owner());
    }
}

// Neither step may touch a paused car. Unpaused, the target to the right would turn it by about
// 1.4 degrees in one physics step and its speed would be reshaped, so the unchanged values show
// that the step was skipped.
TEST_F(AI_CarTest, APausedDriveFreezesTheCar)
{
    AI_Car& car = Spawn(route, 1);
    RigidBody& body = *car.GetComponent<RigidBody>();
    MainGameplay::paused = true;
    body.SetVelocity({0, 0, 4});
    car.inputSteer = 1;
    car.OnPhysicsStep();
    car.OnLateFrame();
    EXPECT_EQ(body.Velocity(), Vector3(0, 0, 4));
    EXPECT_EQ(car.inputSteer, 1);
    EXPECT_EQ(car.transform().Rotation(), Quaternion::Identity());
}

} // namespace
