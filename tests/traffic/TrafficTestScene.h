#pragma once

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/store/StoredSettings.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "traffic/Barrier.h"
#include "traffic/CurrentWaypoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Builders shared by the traffic tests: a small car as the traffic templates build one, routes
// of flagged points, trigger zones, and the pool "Traffic".
namespace traffic_test {

inline SceneObject& AddChild(SceneObject& parent, std::string name, Vector3 at = Vector3::zero)
{
    auto child = SceneObject::CreateDetached(std::move(name));
    child->transform().SetLocalPosition(at);
    SceneObject& made = *child;
    parent.AdoptChild(std::move(child));
    return made;
}

// A car 4 m long: a body that slides without gravity (the tests place it), its AI, three ray
// origins ahead of the bumper, four wheels (six for a truck), its lamps and shadow, and for a
// towing truck its hitch.
inline std::unique_ptr<SceneObject> MakeCarTemplate(std::string name, bool truck = false)
{
    auto car = SceneObject::CreateDetached(std::move(name));
    car->tag = "Traffic";
    car->layer = 11;
    car->AddComponent<RigidBody>().useGravity = false;
    AI_Car& ai = car->AddComponent<AI_Car>();
    ai.myLayerMask = (1u << 0) | (1u << 11);
    SceneObject& shell = AddChild(*car, "Shell", {0, 0.75f, 0});
    shell.tag = "Traffic";
    shell.layer = 11;
    shell.AddComponent<BoxCollider>().size = {1.8f, 1.5f, 4};
    ai.ray_F = &AddChild(*car, "ray_F", {0, 1, 2.3f});
    ai.ray_FL = &AddChild(*car, "ray_FL", {-0.7f, 1, 2.3f});
    ai.ray_FR = &AddChild(*car, "ray_FR", {0.7f, 1, 2.3f});
    ai.wheel_fl = &AddChild(*car, "wheel_fl");
    ai.wheel_fr = &AddChild(*car, "wheel_fr");
    ai.wheel_rl = &AddChild(*car, "wheel_rl");
    ai.wheel_rr = &AddChild(*car, "wheel_rr");
    if (truck) {
        ai.wheel_rl2 = &AddChild(*car, "wheel_rl2");
        ai.wheel_rr2 = &AddChild(*car, "wheel_rr2");
        ai.trailer_spawn = &AddChild(*car, "trailer_spawn", {0, 1.3f, -1.5f});
    }
    for (Ref<SceneObject>* lamp : {&ai.farL, &ai.farR, &ai.poz_spate0, &ai.poz_spate1, &ai.stop0, &ai.stop1}) {
        *lamp = &AddChild(*car, "Lamp");
        (*lamp)->SetActive(false);
    }
    for (const char* lamp : {"blinkFL", "blinkRL"}) ai.blinkers_left.emplace_back(&AddChild(*car, lamp));
    for (const char* lamp : {"blinkFR", "blinkRR"}) ai.blinkers_right.emplace_back(&AddChild(*car, lamp));
    ai.shadow = &AddChild(*car, "shadow");
    return car;
}

inline std::unique_ptr<SceneObject> MakeTrailerTemplate(std::string name)
{
    auto trailer = SceneObject::CreateDetached(std::move(name));
    trailer->tag = "Traffic";
    trailer->layer = 11;
    trailer->AddComponent<RigidBody>().useGravity = false;
    SceneObject& shell = AddChild(*trailer, "Shell", {0, 0.5f, -5});
    shell.tag = "Traffic";
    shell.layer = 11;
    shell.AddComponent<BoxCollider>().size = {2.5f, 2.5f, 11};
    return trailer;
}

// Every template the spawner asks the pool for: cars "traffic0".."traffic9", trucks
// "traffic10".."traffic13" and trailers "traffic_trailer0".."2".
inline std::vector<std::unique_ptr<SceneObject>> MakeAllTrafficTemplates()
{
    std::vector<std::unique_ptr<SceneObject>> templates;
    for (int n = 0; n < AI_Traffic::AllTemplates; ++n)
        templates.push_back(MakeCarTemplate("traffic" + std::to_string(n), n >= AI_Traffic::CarTemplates));
    for (int k = 0; k < AI_Traffic::TrailerTemplates; ++k)
        templates.push_back(MakeTrailerTemplate("traffic_trailer" + std::to_string(k)));
    return templates;
}

// A pool (the traffic's, unless named) on a root of the active scene, its templates given before it comes alive.
inline ObjectPool& MakePool(const std::vector<const SceneObject*>& templates, int preload = 1,
                            std::string poolName = AI_Car::PoolName)
{
    SceneObject& holder = SceneObject::Create(poolName);
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    pool.poolName = poolName;
    for (const SceneObject* source : templates) pool.templates.push_back({const_cast<SceneObject*>(source), preload});
    holder.SetActive(true);
    return pool;
}

inline ObjectPool& MakePool(const std::vector<std::unique_ptr<SceneObject>>& templates)
{
    std::vector<const SceneObject*> sources;
    for (const auto& source : templates) sources.push_back(source.get());
    return MakePool(sources);
}

// A route container with one point per position, each flagged for highway driving or not (or
// left without its CurrentWaypoint).
enum class Flag { City, Highway, Missing };

inline std::vector<Ref<SceneObject>> MakeRoute(const std::vector<Vector3>& points, Flag flag = Flag::City,
                                               const char* name = "Route")
{
    SceneObject& route = SceneObject::Create(name);
    std::vector<Ref<SceneObject>> out;
    for (size_t i = 0; i < points.size(); ++i) {
        SceneObject& point = AddChild(route, "wp" + std::to_string(i), points[i]);
        if (flag != Flag::Missing) point.AddComponent<CurrentWaypoint>().Highway = flag == Flag::Highway;
        out.emplace_back(&point);
    }
    return out;
}

inline Collider& MakeZone(const std::string& tag, Vector3 at = Vector3::zero, Vector3 size = {4, 3, 2},
                          SceneObject* parent = nullptr)
{
    SceneObject& zone = parent ? AddChild(*parent, "Zone", at) : SceneObject::Create("Zone");
    if (!parent) zone.transform().SetPosition(at);
    zone.tag = tag;
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return box;
}

// A gate's animation with the two clips a Barrier plays, 2 s each, waiting for its first cue.
inline AnimationPlayer& AddGateClips(SceneObject& gate)
{
    AnimationPlayer& anim = gate.AddComponent<AnimationPlayer>();
    anim.playAutomatically = false;
    for (const char* name : {Barrier::OpenClip, Barrier::CloseClip}) {
        AnimationClip swing;
        swing.name = name;
        swing.length = 2;
        anim.clips.push_back(swing);
    }
    return anim;
}

// A fixture car "traffic3" on a straight city route from `from` to `to`, set off as the spawner
// does, its player's truck beside the start so that it is never sent back to the pool.
struct CarOnRoute {
    CarOnRoute(Vector3 from, Vector3 to)
    {
        route = MakeRoute({from, to, to + (to - from)});
        player.transform().SetPosition(from + Vector3{5, 0, 0});
        SceneObject* object = pool.Spawn("traffic3", from, Quaternion::LookRotation(to - from));
        EXPECT_NE(object, nullptr);
        car = object->GetComponent<AI_Car>();
        ++spawner.totalCars;
        car->Initiate(&spawner, false, route, 1, &player, false, false, false);
    }
    Vector3 Position() const { return car->transform().Position(); }

    std::unique_ptr<SceneObject> carTemplate = MakeCarTemplate("traffic3");
    ObjectPool& pool = MakePool({carTemplate.get()});
    SceneObject& player = SceneObject::Create("Truck");
    AI_Traffic& spawner = SceneObject::Create("Main").AddComponent<AI_Traffic>();
    std::vector<Ref<SceneObject>> route;
    AI_Car* car = nullptr;
};

// Every traffic test starts from a fresh in-memory store and an unpaused drive.
class TrafficTest : public ::testing::Test {
protected:
    TrafficTest()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        MainGameplay::paused = false;
    }
    ~TrafficTest() override
    {
        MainGameplay::paused = false;
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    Engine engine;
};

} // namespace traffic_test
