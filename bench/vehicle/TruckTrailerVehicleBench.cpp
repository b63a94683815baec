// A 4x2 tractor pulling a loaded three-axle trailer on its swing-twist hitch along a
// triangle-mesh road at a held 20 m/s: 3000 fixed steps at 50 Hz through the vehicle layer
// (controller, drivetrain, ten raycast wheels, over PhysicsWorld), against the same rig written
// on bare Bullet with its own raycast vehicle, in one run.
//
// Figure to hold: layer/bare time per run <= 1.5. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/VehicleControllerBase.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include "bench/support/BenchRoad.h"
#include "bench/support/RatioMain.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench_road;

constexpr double figureToHold = 1.5;
// RatioReporter looks the times up by benchmark function name, so both strings must match the
// functions passed to BENCHMARK exactly. A name that matches nothing leaves its list empty and no
// ratio is printed.
constexpr const char* layerName = "LayerTruckTrailer";
constexpr const char* bareName = "BareRaycastVehicleTruckTrailer";
constexpr int Steps = 3000;
// 3000 steps of 0.02 s make one minute of driving, about 1200 m at the cruise speed less the
// pull-away.
constexpr float Step = 0.02f;
constexpr float CruiseSpeed = 20.0f;

constexpr float WheelRadius = 0.52f;
constexpr float Travel = 0.3f;
constexpr float TruckMass = 7000.0f;
constexpr float TrailerMass = 33000.0f;
// Truck wheel centres lie at local y 0, so an origin one radius up puts the tyre bottoms at world
// y 0.
const Vector3 truckStart{0, WheelRadius, 0};
// Also the trailer's origin: its box, wheels and mass centre are all measured from the hitch,
// which starts at world height 0.52 + 0.75 = 1.27.
const Vector3 hitchOnTruck{0, 0.75f, -1.5f};
const Vector3 cabSize{2.5f, 1.4f, 6.0f}, cabCentre{0, 0.9f, 0.3f};
const Vector3 boxSize{2.5f, 2.6f, 13.6f}, boxCentre{0, 1.5f, -5.8f};
const Vector3 truckMassCentre{0, 0.45f, 0.4f}, trailerMassCentre{0, 0.6f, -6.5f};

struct WheelPlace {
    Vector3 position; // wheel centre at full droop, in the vehicle's frame
    // Front wheels steer and take the softer spring in the layer, and are never driven; Bullet
    // gets the flag as its front-wheel mark.
    bool front;
};
// The order matters: the bare run drives wheels 2 and 3 by index, which must stay the rear pair.
const std::vector<WheelPlace> truckWheels{
    {{-1, 0, 1.9f}, true}, {{1, 0, 1.9f}, true}, {{-0.95f, 0, -1.9f}, false}, {{0.95f, 0, -1.9f}, false}};
std::vector<WheelPlace> TrailerWheels()
{
    std::vector<WheelPlace> places;
    for (float z : {-8.6f, -9.9f, -11.2f}) {
        // Minus the hitch height cancels the trailer's raised origin, so its wheel centres start
        // level with the truck's, at 0.52.
        for (float x : {-0.95f, 0.95f}) places.push_back({{x, -hitchOnTruck.y, z}, false});
    }
    return places;
}

// Proportional control shared by both rigs: full throttle up to 18 m/s, 0.5 at 19, none from 20
// on. It never goes negative, so overspeed is only coasted off.
float CruiseThrottle(float speed) { return std::clamp((CruiseSpeed - speed) * 0.5f, 0.0f, 1.0f); }

// Both sides must have driven the same run, or the figure compares nothing.
bool DroveTheRoad(Vector3 trailer)
{
    // Takes the trailer's origin at the hitch, which starts at height 1.27; the height band
    // catches a trailer that fell through or was thrown up, the z range one that stalled or ran
    // off the last tile.
    return trailer.z > 500 && trailer.z < Tiles * TileLength && trailer.y > 0.5f && trailer.y < 2.5f &&
           std::abs(trailer.x) < 2.0f;
}

// Holds the cruise speed with the throttle, as a driver would.
class CruiseDriver : public VehicleControllerBase {
public:
    // Not owned, and read without a null check, so it must be set before the first input is asked
    // for.
    Drivetrain* drivetrain = nullptr;

protected:
    void GetInput(float& throttle, float& brake, float& steer, float& handbrake, float& clutch, bool& start,
                  int&) override
    {
        throttle = CruiseThrottle(drivetrain->RoadSpeed());
        brake = steer = handbrake = clutch = 0;
        start = false;
    }
};

// springRate applies to the rear wheels only, as front ones have a fixed rate. The trailer passes
// false for drivenRear, so all its wheels roll free.
void AddLayerWheels(SceneObject& vehicle, const std::vector<WheelPlace>& places, bool drivenRear, float springRate)
{
    for (const WheelPlace& place : places) {
        SceneObject& object = SceneObject::Create("Wheel");
        object.transform().SetParent(&vehicle.transform(), false);
        object.transform().SetLocalPosition(place.position);
        auto& wheel = object.AddComponent<VehicleWheel>();
        wheel.radius = WheelRadius;
        wheel.suspensionTravel = Travel;
        wheel.springRate = place.front ? 300000.0f : springRate;
        wheel.steerFactor = place.front ? 1.0f : 0.0f;
        wheel.driven = drivenRear && !place.front;
    }
}

// Each iteration builds a fresh world with the clock stopped and times nothing but the steps, so
// setup, the check and teardown stay out of the figure.
void LayerTruckTrailer(benchmark::State& state)
{
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    RoadTile(vertices, triangles);
    for (auto _ : state) {
        state.PauseTiming();
        // Declared outside the inner scope so that the result outlives the engine, which is
        // destroyed there while timing is still paused.
        bool drove = false;
        {
            EngineOptions options;
            // Equal frame and fixed deltas pair each frame with one physics step, so
            // RunFrames(Steps) matches the bare loop's step count.
            options.frameDelta = Step;
            options.fixedDelta = Step;
            Engine engine(options);
            for (int tile = 0; tile < Tiles; ++tile) {
                SceneObject& road = SceneObject::Create("Road");
                road.transform().SetPosition({0, 0, TileCentre(tile)});
                road.AddComponent<MeshCollider>().SetMesh(vertices, triangles);
            }
            SceneObject& truck = SceneObject::Create("Truck");
            truck.transform().SetPosition(truckStart);
            auto& cab = truck.AddComponent<BoxCollider>();
            cab.size = cabSize;
            cab.center = cabCentre;
            auto& truckBody = truck.AddComponent<RigidBody>();
            truckBody.mass = TruckMass;
            auto& drivetrain = truck.AddComponent<Drivetrain>();
            drivetrain.startGear = 2;
            auto& truckDynamics = truck.AddComponent<VehicleDynamics>();
            truckDynamics.overrideCenterOfMass = true;
            truckDynamics.centerOfMass = truckMassCentre;
            truck.AddComponent<CruiseDriver>().drivetrain = &drivetrain;
            AddLayerWheels(truck, truckWheels, true, 600000.0f);

            SceneObject& trailer = SceneObject::Create("Trailer");
            trailer.transform().SetPosition(truckStart + hitchOnTruck);
            auto& box = trailer.AddComponent<BoxCollider>();
            box.size = boxSize;
            box.center = boxCentre;
            auto& trailerBody = trailer.AddComponent<RigidBody>();
            trailerBody.mass = TrailerMass;
            auto& trailerDynamics = trailer.AddComponent<VehicleDynamics>();
            trailerDynamics.dragArea = 2.0f;
            trailerDynamics.overrideCenterOfMass = true;
            trailerDynamics.centerOfMass = trailerMassCentre;
            AddLayerWheels(trailer, TrailerWheels(), false, 500000.0f);
            auto& hitch = truck.AddComponent<SwingTwistJoint>();
            hitch.connectedBody = &trailerBody;
            hitch.anchor = hitchOnTruck;
            // Degrees; these must agree with the limits of the bare hitch, 80 for yaw, 12 for
            // pitch and 8 for roll, or the two rigs differ.
            hitch.swing1Limit = 80;
            hitch.swing2Limit = 12;
            hitch.lowTwistLimit = -8;
            hitch.highTwistLimit = 8;
            state.ResumeTiming();
            engine.RunFrames(Steps);
            state.PauseTiming();
            drove = DroveTheRoad(trailer.transform().Position());
        }
        if (!drove) {
            // RatioReporter leaves out runs with an error, so a failed drive cannot enter the
            // ratio.
            state.SkipWithError("the layer's trailer left the road");
            break;
        }
        state.ResumeTiming();
    }
    // One item is a whole drive, not a step.
    state.SetItemsProcessed(state.iterations());
}

// Casts only at static ground, so the wheel rays never see their own chassis.
class GroundRaycaster : public btVehicleRaycaster {
public:
    explicit GroundRaycaster(btDynamicsWorld& world) : world_(world) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        // Bullet files static bodies under this group and moving ones under another by default.
        ray.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
        world_.rayTest(from, to, ray);
        // Null tells btRaycastVehicle that the wheel hangs in the air; any other pointer counts as
        // ground contact.
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
};

// Body, shape and box refer to each other by raw pointer, so the members are declared in the order
// that destroys the vehicle first and the box last, and the object must stay at one address. Build
// must follow construction before the vehicle is used.
struct BareVehicle {
    btBoxShape box;
    btCompoundShape shape;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BareVehicle(Vector3 size, Vector3 centre, Vector3 massCentre, float mass, Vector3 origin)
        : box(btVector3(size.x, size.y, size.z) * 0.5f)
    {
        // Bullet's body sits at the centre of mass; the box hangs off it as a compound child.
        shape.addChildShape(btTransform(btQuaternion::getIdentity(), ToB(centre - massCentre)), &box);
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        // For the truck, (0, 0.52, 0) + (0, 0.45, 0.4) puts the body at (0, 0.97, 0.4), with the
        // cab box hung at (0, 0.45, -0.1) from it.
        info.m_startWorldTransform.setOrigin(ToB(origin + massCentre));
        body = std::make_unique<btRigidBody>(info);
        // Bullet puts slow bodies to sleep, and the wheels' impulses would not wake one.
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    static btVector3 ToB(Vector3 v) { return {v.x, v.y, v.z}; }

    // The world and the vehicle keep only pointers: the raycaster must outlive the vehicle, and
    // the caller must take body and action out of the world before this object dies.
    void Build(btDynamicsWorld& world, btVehicleRaycaster& raycaster, const std::vector<WheelPlace>& places,
               Vector3 massCentre)
    {
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet's default cap of 6000 per wheel is far too low here: 33 t weigh about 324 kN,
        // some 54 kN a wheel if six carried it all.
        tuning.m_maxSuspensionForce = 1e6f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        // Right is x, up is y and forward is z, as in the wheel tables.
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addRigidBody(body.get());
        // As an action, the vehicle casts its rays and applies its wheel forces inside each
        // stepSimulation.
        world.addAction(vehicle.get());
        for (const WheelPlace& place : places) {
            // Bullet wants the upper end of the suspension, relative to the mass centre. The
            // truck's first wheel gives (-1, 0 + 0.3 - 0.45, 1.9 - 0.4) = (-1, -0.15, 1.5); a rest
            // length of Travel brings it back down to its droop position.
            const Vector3 top = place.position + Vector3{0, Travel, 0} - massCentre;
            btWheelInfo& wheel = vehicle->addWheel(ToB(top), btVector3(0, -1, 0), btVector3(-1, 0, 0), Travel,
                                                   WheelRadius, tuning, place.front);
            // Bullet multiplies this by the chassis mass, so one value serves both: 280000 N/m per
            // truck wheel, 1320000 per trailer wheel.
            wheel.m_suspensionStiffness = 40;
            wheel.m_wheelsDampingRelaxation = 2.3f;
            wheel.m_wheelsDampingCompression = 4.4f;
            wheel.m_frictionSlip = 1.0f;
            wheel.m_rollInfluence = 0.1f;
            // This field is in centimetres, here 30.
            wheel.m_maxSuspensionTravelCm = Travel * 100;
        }
    }
};

// The same rig as a developer would write it on Bullet alone.
void BareRaycastVehicleTruckTrailer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bool drove = false;
        {
            // Declared first so that the world is destroyed last, after everything that was
            // registered in it.
            BareBulletRoad road;
            btDiscreteDynamicsWorld& world = road.world;
            GroundRaycaster raycaster(world);
            BareVehicle truck(cabSize, cabCentre, truckMassCentre, TruckMass, truckStart);
            truck.Build(world, raycaster, truckWheels, truckMassCentre);
            BareVehicle trailer(boxSize, boxCentre, trailerMassCentre, TrailerMass, truckStart + hitchOnTruck);
            trailer.Build(world, raycaster, TrailerWheels(), trailerMassCentre);
            // Frame x along the drawbar, z up, as the engine's joint sets it.
            btMatrix3x3 axes(0, 1, 0, 0, 0, 1, 1, 0, 0);
            const btVector3 hitchWorld = BareVehicle::ToB(truckStart + hitchOnTruck);
            // Joint frames are relative to the mass centres: the hitch lies at (0, 0.3, -1.9) on
            // the truck and (0, -0.6, 6.5) on the trailer.
            btTransform frameTruck(axes, truck.body->getWorldTransform().inverse() * hitchWorld);
            btTransform frameTrailer(axes, trailer.body->getWorldTransform().inverse() * hitchWorld);
            btGeneric6DofSpring2Constraint hitch(*truck.body, *trailer.body, frameTruck, frameTrailer, RO_XYZ);
            // Equal lower and upper limits lock the three translations, leaving a ball joint.
            for (int linear = 0; linear < 3; ++linear) hitch.setLimit(linear, 0, 0);
            // Axes 3 to 5 are the rotations about the joint's x, y and z: roll, pitch and yaw.
            hitch.setLimit(3, -8 * SIMD_RADS_PER_DEG, 8 * SIMD_RADS_PER_DEG);
            hitch.setLimit(4, -12 * SIMD_RADS_PER_DEG, 12 * SIMD_RADS_PER_DEG);
            hitch.setLimit(5, -80 * SIMD_RADS_PER_DEG, 80 * SIMD_RADS_PER_DEG);
            // True turns off collision between the linked bodies, which is needed because the
            // boxes overlap: in the truck's frame the trailer's starts at z -0.5 while the cab's
            // reaches back to -2.7.
            world.addConstraint(&hitch, true);
            state.ResumeTiming();
            for (int step = 0; step < Steps; ++step) {
                const float speed = truck.body->getLinearVelocity().length();
                // Full throttle is the tractor's whole pull in a middle gear, on the two rear wheels.
                const float force = CruiseThrottle(speed) * 40000.0f;
                // The force stays on the wheel until it is set again, so it is written every step,
                // zero included. At 19 m/s each rear wheel gets 20000 N.
                truck.vehicle->applyEngineForce(force, 2);
                truck.vehicle->applyEngineForce(force, 3);
                // With zero substeps Bullet advances exactly one step of the given length, without
                // accumulating or interpolating time.
                world.stepSimulation(Step, 0, Step);
            }
            state.PauseTiming();
            // Steps back from the mass centre to the hitch origin that the layer's check uses; the
            // offset is not rotated, so it fits a trailer in line with the road.
            const btVector3 end = trailer.body->getWorldTransform().getOrigin() - BareVehicle::ToB(trailerMassCentre);
            drove = DroveTheRoad({end.x(), end.y(), end.z()});
            // The hitch refers to both bodies, so it leaves the world before them.
            world.removeConstraint(&hitch);
            world.removeAction(trailer.vehicle.get());
            world.removeAction(truck.vehicle.get());
            world.removeRigidBody(trailer.body.get());
            world.removeRigidBody(truck.body.get());
        }
        if (!drove) {
            state.SkipWithError("the bare trailer left the road");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// At least two seconds of measured time; iteration counts may differ between the two, as the
// reporter compares time per iteration.
BENCHMARK(LayerTruckTrailer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareRaycastVehicleTruckTrailer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The layer is the numerator: 150 ms against 100 ms gives 1.5, which still holds.
    return RunWithRatio(argc, argv, {layerName, bareName, "layer/bare time for the steps of one drive", figureToHold});
}
