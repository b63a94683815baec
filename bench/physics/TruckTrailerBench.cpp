// A truck-sized body pulling a trailer on its swing-twist hitch along a triangle-mesh road:
// 3000 fixed steps at 50 Hz through the engine (PhysicsWorld, its sync, filtering and events),
// against the same scene written directly on Bullet, in one run.
//
// Figure to hold: engine/bare time per run <= 1.2. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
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

constexpr double figureToHold = 1.2;
// BENCHMARK names each run after its function, and main hands these strings to RunWithRatio to
// name the two sides, so keep them identical to the function names below.
constexpr const char* engineName = "EngineTruckTrailer";
constexpr const char* bareName = "BareBulletTruckTrailer";
// One drive is 3000 steps of 0.02 s at 20 units a second: 60 simulated seconds and 1200 units of
// road.
constexpr int Steps = 3000;
constexpr float Step = 0.02f;
constexpr float Speed = 20.0f;

const Vector3 truckSize{2.5f, 3.0f, 7.0f};
const Vector3 trailerSize{2.5f, 3.5f, 12.0f};
constexpr float truckMass = 8000.0f;
constexpr float trailerMass = 12000.0f;
// Half of each body's height, so that both boxes start with their undersides at y = 0.
const Vector3 truckStart{0, 1.5f, 0};
const Vector3 trailerStart{0, 1.75f, -9.6f};
// In the trailer's own space, whose front face is at z = 6. In the world the hitch starts at z =
// -9.6 + 6.1 = -3.5, exactly the truck's rear face, which leaves a gap of 0.1 between the boxes.
const Vector3 hitchOnTrailer{0, 0, 6.1f}; // a little ahead of the trailer's front face

// Both sides must have driven the same run, or the figure compares nothing.
bool DroveTheRoad(Vector3 trailer)
{
    const float travelled = Speed * Steps * Step;
    // The trailer starts 9.6 behind the truck, so a full run of 1200 should end near z = 1190; the
    // window is 1140 to 1200. The height bounds lie around its starting 1.75 and catch a trailer
    // that sank, took off or tipped, and the x bound catches one that drifted sideways.
    return trailer.z > travelled - 60 && trailer.z < travelled && trailer.y > 1.0f && trailer.y < 2.5f &&
           std::abs(trailer.x) < 1.0f;
}

void EngineTruckTrailer(benchmark::State& state)
{
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    RoadTile(vertices, triangles);
    for (auto _ : state) {
        // Building and tearing down the scene stay off the clock; only the stepping loop is timed.
        state.PauseTiming();
        bool drove = false;
        {
            EngineOptions options;
            // With equal frame and fixed deltas, each RunFrame advances the physics by one step,
            // to match the single Bullet step on the other side.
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
            truck.AddComponent<BoxCollider>().size = truckSize;
            auto& truckBody = truck.AddComponent<RigidBody>();
            truckBody.mass = truckMass;
            // Leaves the truck free to move only in y and z; the bare side gets the same from its
            // linear and angular factors.
            truckBody.constraints = BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation;
            SceneObject& trailer = SceneObject::Create("Trailer");
            trailer.transform().SetPosition(trailerStart);
            trailer.AddComponent<BoxCollider>().size = trailerSize;
            trailer.AddComponent<RigidBody>().mass = trailerMass;
            auto& hitch = trailer.AddComponent<SwingTwistJoint>();
            hitch.connectedBody = &truckBody;
            hitch.anchor = hitchOnTrailer;
            hitch.swing1Limit = 60;
            hitch.swing2Limit = 15;
            hitch.lowTwistLimit = -5;
            hitch.highTwistLimit = 5;
            state.ResumeTiming();
            for (int step = 0; step < Steps; ++step) {
                // Forward speed is set anew each step, so the trailer's drag cannot slow the
                // truck. The vertical speed is passed through to leave gravity and road contact in
                // charge of the height.
                truckBody.SetVelocity({0, truckBody.Velocity().y, Speed});
                engine.RunFrame();
            }
            state.PauseTiming();
            // Read before the block ends, because the engine and its scene are destroyed there,
            // ahead of the next iteration's engine.
            drove = DroveTheRoad(trailer.transform().Position());
        }
        if (!drove) {
            state.SkipWithError("the trailer left the road");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // The timer must be running again when the next iteration calls PauseTiming.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same scene as a developer would write it on Bullet alone.
void BareBulletTruckTrailer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bool drove = false;
        {
            BareBulletRoad road;
            btDiscreteDynamicsWorld& world = road.world;
            // The body keeps a raw pointer to the shape, so each shape is declared before its body
            // and outlives it. There is no motion state: the pose is read straight from the body's
            // world transform.
            auto makeBody = [](btBoxShape& shape, float mass, Vector3 position) {
                shape.initializePolyhedralFeatures();
                btVector3 inertia;
                shape.calculateLocalInertia(mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
                info.m_linearSleepingThreshold = 0.05f;
                info.m_angularSleepingThreshold = 0.05f;
                info.m_startWorldTransform.setOrigin(btVector3(position.x, position.y, position.z));
                return std::make_unique<btRigidBody>(info);
            };
            // btBoxShape takes half extents, hence the factor of 0.5.
            btBoxShape truckShape(btVector3(truckSize.x, truckSize.y, truckSize.z) * 0.5f);
            btBoxShape trailerShape(btVector3(trailerSize.x, trailerSize.y, trailerSize.z) * 0.5f);
            auto truck = makeBody(truckShape, truckMass, truckStart);
            auto trailer = makeBody(trailerShape, trailerMass, trailerStart);
            // Held on its lane, as its wheels would hold it.
            truck->setLinearFactor(btVector3(0, 1, 1));
            truck->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(truck.get());
            world.addRigidBody(trailer.get());
            // Frame x along the drawbar, z up, as the engine's joint sets it.
            btMatrix3x3 axes(0, 1, 0, 0, 0, 1, 1, 0, 0);
            btTransform frameTrailer(axes, btVector3(hitchOnTrailer.x, hitchOnTrailer.y, hitchOnTrailer.z));
            btVector3 hitchWorld = trailer->getWorldTransform() * frameTrailer.getOrigin();
            // The same world point seen from the truck: (0, 1.75, -3.5) becomes (0, 0.25, -3.5).
            // Both bodies start unrotated, so one set of axes serves both frames and the joint
            // starts with no error.
            btTransform frameTruck(axes, truck->getWorldTransform().inverse() * hitchWorld);
            btGeneric6DofSpring2Constraint hitch(*trailer, *truck, frameTrailer, frameTruck, RO_XYZ);
            // Equal lower and upper limits lock an axis, so the hitch point cannot pull apart.
            for (int linear = 0; linear < 3; ++linear) hitch.setLimit(linear, 0, 0);
            // Axis 3 turns about the drawbar (roll), axis 4 about the sideways axis (pitch) and
            // axis 5 about the vertical (yaw). Their 5, 15 and 60 degrees match the engine joint's
            // twist, swing2 and swing1 limits; Bullet wants radians.
            hitch.setLimit(3, -5 * SIMD_RADS_PER_DEG, 5 * SIMD_RADS_PER_DEG);
            hitch.setLimit(4, -15 * SIMD_RADS_PER_DEG, 15 * SIMD_RADS_PER_DEG);
            hitch.setLimit(5, -60 * SIMD_RADS_PER_DEG, 60 * SIMD_RADS_PER_DEG);
            for (int axis = 0; axis < 6; ++axis) hitch.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            // True turns off collisions between the two linked bodies, whose boxes are only 0.1
            // apart and would touch as the trailer swings.
            world.addConstraint(&hitch, true);
            state.ResumeTiming();
            for (int step = 0; step < Steps; ++step) {
                truck->setLinearVelocity(btVector3(0, truck->getLinearVelocity().y(), Speed));
                // Setting a velocity does not wake a sleeping Bullet body.
                truck->activate(true);
                // Zero substeps makes Bullet take one step of exactly the given length, with no
                // time accumulated or interpolated.
                world.stepSimulation(Step, 0, Step);
            }
            state.PauseTiming();
            const btVector3& end = trailer->getWorldTransform().getOrigin();
            drove = DroveTheRoad({end.x(), end.y(), end.z()});
            // The world holds raw pointers to these locals, so they are taken out before the block
            // destroys them, the constraint ahead of the bodies it joins.
            world.removeConstraint(&hitch);
            world.removeRigidBody(trailer.get());
            world.removeRigidBody(truck.get());
        }
        if (!drove) {
            state.SkipWithError("the trailer left the road");
            break;
        }
        state.ResumeTiming();
    }
    // One item is a whole drive of 3000 steps, not a single step.
    state.SetItemsProcessed(state.iterations());
}

// Without UseRealTime, the minimum of two seconds is counted in CPU time.
BENCHMARK(EngineTruckTrailer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareBulletTruckTrailer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {engineName, bareName, "engine/bare time for the steps of one drive", figureToHold});
}
