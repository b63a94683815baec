#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Builders shared by the pool tests: a small car template and a pool built as content builds one.
namespace pool_test {

enum class DespawnIn { Nothing, PhysicsStep, TriggerEnter, LateFrame };

// Keeps a counter the pool must leave alone, counts its hooks, and can send its instance back
// to the pool "Traffic" from inside one of them.
class PoolCounter : public Component {
public:
    int kept = 0;
    int creates = 0, enables = 0, disables = 0, starts = 0, frames = 0, taskTicks = 0;
    int triggerEnters = 0, triggerExits = 0;
    bool frameBeforeStart = false;
    DespawnIn despawnIn = DespawnIn::Nothing;
    bool despawnedItself = false;
    int hooksAfterDespawn = 0;

    void OnCreate() override { ++creates; }
    void OnEnable() override
    {
        ++enables;
        despawnedItself = false;
    }
    void OnDisable() override { ++disables; }
    void OnStart() override { ++starts; }
    void OnPhysicsStep() override
    {
        Heard();
        if (starts == 0) frameBeforeStart = true;
        if (despawnIn != DespawnIn::PhysicsStep) return;
        DespawnSelf();
        // The rest of the step still runs; the body is out of the world, so this does nothing.
        GetComponent<RigidBody>()->AddForce({0, 0, 1000}, ForceMode::Impulse);
        GetComponent<RigidBody>()->SetVelocity({0, 0, 30});
    }
    void OnFrame() override
    {
        Heard();
        if (starts == 0) frameBeforeStart = true;
        ++frames;
    }
    void OnLateFrame() override
    {
        Heard();
        if (despawnIn == DespawnIn::LateFrame) DespawnSelf();
    }
    void OnTriggerEnter(Collider&) override
    {
        Heard();
        ++triggerEnters;
        if (despawnIn == DespawnIn::TriggerEnter) DespawnSelf();
    }
    void OnTriggerExit(Collider&) override
    {
        Heard();
        ++triggerExits;
    }

    Task TickEveryFrame()
    {
        for (;;) {
            co_await NextFrame{};
            ++taskTicks;
        }
    }

private:
    void Heard()
    {
        if (despawnedItself) ++hooksAfterDespawn;
    }
    void DespawnSelf()
    {
        despawnIn = DespawnIn::Nothing;
        Pools::Find("Traffic")->Despawn(&Owner());
        despawnedItself = true;
    }
};

// A car: a body without gravity, a counter on the root and a box collider on a child, tagged as
// the traffic's colliders are.
inline std::unique_ptr<SceneObject> MakeCarTemplate(std::string name)
{
    auto car = SceneObject::CreateDetached(std::move(name));
    car->tag = "Traffic";
    car->AddComponent<RigidBody>().useGravity = false;
    car->AddComponent<PoolCounter>();
    auto shell = SceneObject::CreateDetached("Shell");
    shell->tag = "Traffic";
    shell->AddComponent<BoxCollider>().size = {2, 1.5f, 4};
    car->AdoptChild(std::move(shell));
    return car;
}

// A pool on a root object of the active scene, its fields set before it comes alive.
inline ObjectPool& MakePool(std::string poolName, std::vector<std::pair<SceneObject*, int>> stock)
{
    SceneObject& holder = SceneObject::Create(poolName);
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    pool.poolName = std::move(poolName);
    for (const auto& [source, preload] : stock) pool.templates.push_back({source, preload});
    holder.SetActive(true);
    return pool;
}

inline PoolCounter& CounterOf(SceneObject* instance) { return *instance->GetComponent<PoolCounter>(); }
inline RigidBody& BodyOf(SceneObject* instance) { return *instance->GetComponent<RigidBody>(); }

} // namespace pool_test
