// A traffic-sized template (a body, four box colliders, a dozen lamp objects) taken from a pool
// and put back, against a fresh copy made and destroyed, in one run. Each cycle brings the body
// into the physics world (as the next step would) before it goes again.
//
// Figure to hold: pooled/fresh time per cycle <= 0.2. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"

#include "bench/support/RatioMain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double figureToHold = 0.2;
constexpr const char* pooledName = "PooledSpawnDespawn";
constexpr const char* freshName = "FreshInstantiateDestroy";

// Stands in for the car's own behaviour: a step of each kind, so the copy joins the dispatch lists.
class Driver : public Component {
public:
    int steps = 0;
    int lateFrames = 0;
    void OnPhysicsStep() override { ++steps; }
    void OnLateFrame() override { ++lateFrames; }
};

class Lamp : public Component {
public:
    bool on = false;
};

SceneObject& AddPart(SceneObject& parent, std::string name, Vector3 position)
{
    auto part = SceneObject::CreateDetached(std::move(name));
    part->transform().SetLocalPosition(position);
    SceneObject& added = *part;
    parent.AdoptChild(std::move(part));
    return added;
}

std::unique_ptr<SceneObject> MakeTrafficCar()
{
    auto car = SceneObject::CreateDetached("traffic3");
    car->tag = "Traffic";
    car->AddComponent<RigidBody>().mass = 1200;
    car->AddComponent<Driver>();
    const struct {
        const char* name;
        Vector3 position;
        Vector3 size;
    } boxes[] = {
        {"Body", {0, 0.6f, 0}, {1.8f, 0.8f, 4.2f}},
        {"Cabin", {0, 1.3f, -0.2f}, {1.6f, 0.6f, 2.2f}},
        {"BumperFront", {0, 0.4f, 2.15f}, {1.8f, 0.3f, 0.2f}},
        {"BumperRear", {0, 0.4f, -2.15f}, {1.8f, 0.3f, 0.2f}},
    };
    for (const auto& box : boxes) {
        SceneObject& part = AddPart(*car, box.name, box.position);
        part.tag = "Traffic";
        part.AddComponent<BoxCollider>().size = box.size;
    }
    for (int i = 0; i < 12; ++i) {
        SceneObject& lamp = AddPart(*car, "Lamp" + std::to_string(i), {i % 2 ? 0.7f : -0.7f, 0.6f, i < 6 ? 2.1f : -2.1f});
        lamp.AddComponent<Lamp>();
    }
    return car;
}

// Both sides must have put a body into the world, or the figure compares nothing.
bool InTheWorld(SceneObject& car)
{
    const Vector3 roof = car.transform().Position() + Vector3{0, 10, 0};
    auto hit = Physics::Raycast(roof, Vector3::down);
    return hit && hit->Body() == car.GetComponent<RigidBody>();
}

// Spawn places alternate between two points far apart, as the traffic's do.
Vector3 PlaceOf(int64_t cycle) { return {cycle % 2 ? 300.0f : -300.0f, 0.5f, static_cast<float>(cycle % 7) * 10.0f}; }

void PooledSpawnDespawn(benchmark::State& state)
{
    Engine engine;
    const std::unique_ptr<SceneObject> source = MakeTrafficCar();
    SceneObject& holder = SceneObject::Create("Traffic");
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    pool.poolName = "Traffic";
    pool.templates.push_back({source.get(), 1});
    holder.SetActive(true);
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    // One use first: what the pool saves is the second and later ones.
    pool.Despawn(pool.Spawn("traffic3", PlaceOf(0), Quaternion::Identity()));
    int64_t cycle = 0;
    for (auto _ : state) {
        SceneObject* car = pool.Spawn("traffic3", PlaceOf(++cycle), Quaternion::Identity());
        world.SyncTransforms();
        if (cycle == 1 && !InTheWorld(*car)) state.SkipWithError("the spawned car is not in the physics world");
        pool.Despawn(car);
    }
    if (holder.Children().size() != 1) state.SkipWithError("the pool grew: a spawn took no free copy");
    state.SetItemsProcessed(state.iterations());
}

void FreshInstantiateDestroy(benchmark::State& state)
{
    Engine engine;
    const std::unique_ptr<SceneObject> source = MakeTrafficCar();
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    int64_t cycle = 0;
    for (auto _ : state) {
        SceneObject* car = Instantiate(*source, PlaceOf(++cycle), Quaternion::Identity());
        world.SyncTransforms();
        if (cycle == 1 && !InTheWorld(*car)) state.SkipWithError("the copy is not in the physics world");
        // What Destroy does at the end of the frame, done at once: no frame runs here.
        DestroyNow(car);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(PooledSpawnDespawn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FreshInstantiateDestroy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {pooledName, freshName, "pooled/fresh time per spawn and despawn", figureToHold});
}
