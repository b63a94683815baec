/*
 * Checks the life of pooled instances: preloaded asleep, woken by Spawn, put back by Despawn and
 * handed out again as the same object. The fixture builds a pool named "Traffic" with one car and
 * one van, and the PoolCounter on each instance counts the hooks that reach it. Tests compare
 * those counters, the pool's list of spawned objects, the number of children under its owner and
 * the captured log lines. Several tests add trigger zones, because a despawn must end an overlap
 * at once and a respawn elsewhere must not sweep through the space between.
 */
#include "PoolTestScene.h"

#include "platform/engine/Log.h"
#include "tests/platform/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace pool_test;
using physics_test::EventLog;
using physics_test::MakeTrigger;
using physics_test::RunSteps;

namespace {

// Counts newline characters, so a message adds one only when it ends its line.
int LinesOf(const ScopedLogCapture& log) { return static_cast<int>(std::count(log.Text().begin(), log.Text().end(), '\n')); }

int Occurrences(const std::string& text, const std::string& fragment)
{
    int count = 0;
    // The search goes on one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

class ObjectPoolTest : public ::testing::Test {
protected:
    SceneObject* Spawn(const char* name, Vector3 position = Vector3::zero, Quaternion rotation = Quaternion::Identity())
    {
        return pool.Spawn(name, position, rotation);
    }
    // Counts sleeping and spawned copies alike, because instances stay children of the pool's
    // owner while they are out. It tells a reused copy from a newly made one.
    size_t Copies() const { return pool.Owner().Children().size(); }

    // The order of these members matters. The engine must exist before objects are made, and car
    // and van before MakePool takes their raw pointers, because members are initialised in the
    // order of declaration.
    Engine engine;
    std::unique_ptr<SceneObject> car = MakeCarTemplate("car");
    std::unique_ptr<SceneObject> van = MakeCarTemplate("van");
    ObjectPool& pool = MakePool("Traffic", {{car.get(), 1}, {van.get(), 1}});
};

TEST_F(ObjectPoolTest, PreloadedCopiesSleepUntilSpawnedAndCreateInsideSpawn)
{
    ASSERT_EQ(Copies(), 2u);
    // Preloaded copies follow the order of the templates, so the first child is the car.
    SceneObject* sleeping = pool.Owner().Children().front().get();
    EXPECT_EQ(sleeping->name, "car");
    EXPECT_FALSE(sleeping->ActiveInHierarchy());
    EXPECT_EQ(CounterOf(sleeping).creates, 0) << "no hooks before the first spawn";

    SceneObject* spawned = Spawn("car", {3, 0, 0});
    EXPECT_EQ(spawned, sleeping);
    EXPECT_EQ(CounterOf(spawned).creates, 1) << "creation hooks run inside Spawn";
    EXPECT_EQ(CounterOf(spawned).starts, 0);
    engine.RunFrame();
    EXPECT_EQ(CounterOf(spawned).starts, 1);
    // The counter raises this flag if a physics step or a frame hook arrives while starts is still
    // 0, so false means that OnStart came first.
    EXPECT_FALSE(CounterOf(spawned).frameBeforeStart);
}

TEST_F(ObjectPoolTest, ReuseGivesTheSameInstanceAsItWasLeftAtTheNewPose)
{
    SceneObject* first = Spawn("car");
    RunSteps(engine, 2);
    // An arbitrary mark of game state. The pool resets pose and motion on reuse but must leave the
    // component's own fields alone, so 7 has to survive the round trip.
    CounterOf(first).kept = 7;
    BodyOf(first).SetVelocity({12, 0, 0});
    BodyOf(first).SetAngularVelocity({0, 2, 0});
    RunSteps(engine, 2);
    pool.Despawn(first);
    EXPECT_FALSE(first->ActiveSelf());

    const Vector3 there{200, 1, -50};
    const Quaternion facing = Quaternion::FromEuler(0, 90, 0);
    SceneObject* again = Spawn("car", there, facing);
    ASSERT_EQ(again, first);
    PoolCounter& counter = CounterOf(again);
    EXPECT_EQ(counter.kept, 7);
    EXPECT_EQ(counter.creates, 1);
    // One enable for each of the two spawns and one disable for the despawn between them, while
    // creation stays at one because the object is the same.
    EXPECT_EQ(counter.enables, 2);
    EXPECT_EQ(counter.disables, 1);
    EXPECT_EQ(again->transform().Position(), there);
    EXPECT_TRUE(Quaternion::Approximately(again->transform().Rotation(), facing));
    EXPECT_EQ(BodyOf(again).Velocity(), Vector3::zero);
    EXPECT_EQ(BodyOf(again).AngularVelocity(), Vector3::zero);
    // Steps are run after the jump of about 200 units because a body could take the change of
    // position for motion. It has no gravity, so it should stay where it was put.
    RunSteps(engine, 3);
    EXPECT_LT((again->transform().Position() - there).Magnitude(), 1e-4f) << "no velocity from the jump";
    EXPECT_TRUE(Quaternion::Approximately(again->transform().Rotation(), facing, 0.01f));
}

TEST_F(ObjectPoolTest, GrowsWhenEveryInstanceIsBusyAndLogsTheFirstGrowthOnce)
{
    ScopedLogCapture log;
    std::set<SceneObject*> out;
    // One car was preloaded, so the first spawn takes it and the next two each make a copy. With
    // the unused van that gives 4 children, and the two growths together leave a single log line.
    for (int i = 0; i < 3; ++i) out.insert(Spawn("car"));
    EXPECT_EQ(out.size(), 3u) << "a new copy each time none is free";
    EXPECT_FALSE(out.contains(nullptr));
    EXPECT_EQ(Copies(), 4u);
    EXPECT_EQ(Occurrences(log.Text(), "makes more"), 1) << log.Text();
    for (SceneObject* instance : out) {
        EXPECT_EQ(instance->name, "car");
        EXPECT_EQ(instance->Parent(), &pool.Owner());
    }

    for (SceneObject* instance : out) pool.Despawn(instance);
    EXPECT_TRUE(pool.Spawned().empty());
    // Sets are compared, so the test does not depend on the order in which free copies are handed
    // out again.
    std::set<SceneObject*> again;
    for (int i = 0; i < 3; ++i) again.insert(Spawn("car"));
    EXPECT_EQ(again, out) << "every copy was free again";
    EXPECT_EQ(Copies(), 4u);
    EXPECT_EQ(Occurrences(log.Text(), "makes more"), 1);
}

TEST_F(ObjectPoolTest, SpawnedListsWhatIsOutInSpawnOrder)
{
    SceneObject* a = Spawn("car");
    SceneObject* b = Spawn("van");
    SceneObject* c = Spawn("car");
    EXPECT_EQ(pool.Spawned(), (std::vector<SceneObject*>{a, b, c}));
    pool.Despawn(b);
    EXPECT_EQ(pool.Spawned(), (std::vector<SceneObject*>{a, c}));
    EXPECT_TRUE(pool.IsSpawned(a));
    EXPECT_FALSE(pool.IsSpawned(b));
    EXPECT_FALSE(pool.IsSpawned(nullptr));
    SceneObject* d = Spawn("van");
    EXPECT_EQ(d, b);
    // The reused van goes to the end of the list, not back to the place it had between a and c.
    EXPECT_EQ(pool.Spawned(), (std::vector<SceneObject*>{a, c, b}));
    Destroy(a);
    // No frame is run after Destroy, so the pool must drop the object from its list before the end
    // of the frame really removes it.
    EXPECT_EQ(pool.Spawned(), (std::vector<SceneObject*>{c, b})) << "a destroyed instance is out of the pool";
}

TEST_F(ObjectPoolTest, UnknownNamesGiveNoneWithOneLogLineAndChangeNothing)
{
    SceneObject* out = Spawn("car");
    // Each case returns true when the lookup gave null. A new log capture is opened for each one,
    // so the single line expected cannot come from the case before.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases{
        {"unknown template", [&] { return pool.Spawn("bus", Vector3::zero, Quaternion::Identity()) == nullptr; }},
        {"unknown pool", [&] { return Pools::Find("Pedestrians") == nullptr; }},
    };
    for (const auto& [what, givesNone] : cases) {
        ScopedLogCapture log;
        EXPECT_TRUE(givesNone()) << what;
        EXPECT_EQ(LinesOf(log), 1) << what << ": " << log.Text();
        EXPECT_EQ(Copies(), 2u) << what;
        EXPECT_EQ(pool.Spawned(), std::vector<SceneObject*>{out}) << what;
    }
    ScopedLogCapture quiet;
    EXPECT_EQ(Pools::Find("Traffic"), &pool);
    EXPECT_TRUE(quiet.Text().empty());
}

TEST_F(ObjectPoolTest, DespawnOfWhatIsNotOutIsIgnoredWithALogLine)
{
    std::unique_ptr<SceneObject> parkedCar = MakeCarTemplate("car");
    // The second pool uses the same template name on purpose. Telling its car from this pool's own
    // must depend on the instance, not on the name.
    ObjectPool& other = MakePool("Parked", {{parkedCar.get(), 1}});
    SceneObject* theirs = other.Spawn("car", Vector3::zero, Quaternion::Identity());
    SceneObject* mine = Spawn("car");
    pool.Despawn(mine);
    Ref<SceneObject> destroyed(Spawn("van"));
    Destroy(destroyed);
    engine.RunFrame();
    ASSERT_FALSE(destroyed);
    // Taken only after the frame above, as that frame would have finished its removal too. It has
    // to be still pending when the cases run.
    SceneObject* doomed = Spawn("van");
    Destroy(doomed); // goes at the end of the frame

    const std::vector<std::pair<const char*, SceneObject*>> cases{
        {"despawned twice", mine},
        {"another pool's", theirs},
        {"destroy pending", doomed},
        {"destroyed", destroyed},
    };
    for (const auto& [what, object] : cases) {
        ScopedLogCapture log;
        pool.Despawn(object);
        EXPECT_EQ(LinesOf(log), 1) << what << ": " << log.Text();
    }
    EXPECT_TRUE(theirs->ActiveInHierarchy());
    EXPECT_TRUE(other.IsSpawned(theirs));
    // Freed once only: two spawns take two different copies.
    SceneObject* first = Spawn("car");
    SceneObject* second = Spawn("car");
    EXPECT_EQ(first, mine);
    // The pool had a single car copy. Had the second despawn listed it as free once more, both
    // spawns would return it.
    EXPECT_NE(second, mine);
}

class DespawnInsideItsOwnHook : public ObjectPoolTest, public ::testing::WithParamInterface<DespawnIn> {};

TEST_P(DespawnInsideItsOwnHook, StopsItAtOnceAndSendsTheExitOnce)
{
    SceneObject& zone = MakeTrigger("Crossing", {0, 0, 0}, {10, 4, 10});
    auto& zoneLog = *zone.GetComponent<EventLog>();
    SceneObject* instance = Spawn("car");
    PoolCounter& counter = CounterOf(instance);
    // For TriggerEnter the request must be in place before the first step, since the enter comes
    // only once. The other two hooks run again and again, so the car is let into the zone first
    // and there is an overlap to end.
    if (GetParam() != DespawnIn::TriggerEnter) {
        RunSteps(engine, 2);
        ASSERT_EQ(zoneLog.triggerEnters, 1);
    }
    counter.despawnIn = GetParam();
    // The hook puts the instance back at some point within a frame, so frames run until the pool
    // no longer lists it. The limit of 10 keeps a hook that never comes from hanging the test.
    for (int frame = 0; frame < 10 && pool.IsSpawned(instance); ++frame) engine.RunFrame();
    ASSERT_FALSE(pool.IsSpawned(instance));
    EXPECT_FALSE(instance->ActiveInHierarchy());
    EXPECT_EQ(counter.hooksAfterDespawn, 0) << "no hook of it after its despawn";
    EXPECT_EQ(counter.disables, 1);
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    // Needs its own check: DespawnSelf sets despawnedItself only after Despawn has returned, so an
    // exit delivered during that call would not show in hooksAfterDespawn.
    EXPECT_EQ(counter.triggerExits, 0) << "it was asleep when its exit went out";
    RunSteps(engine, 5);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    EXPECT_EQ(counter.hooksAfterDespawn, 0);

    // The force and velocity given after the despawn were lost with the body.
    SceneObject* again = Spawn("car", {100, 0, 0});
    ASSERT_EQ(again, instance);
    // In the PhysicsStep case the hook still added an impulse and set a velocity of 30 after its
    // despawn. Steps are run so that anything kept from that would show as motion.
    RunSteps(engine, 2);
    EXPECT_EQ(BodyOf(again).Velocity(), Vector3::zero);
    EXPECT_EQ(zoneLog.triggerEnters, 1);
}

INSTANTIATE_TEST_SUITE_P(Pool, DespawnInsideItsOwnHook,
                         ::testing::Values(DespawnIn::PhysicsStep, DespawnIn::TriggerEnter, DespawnIn::LateFrame));

TEST_F(ObjectPoolTest, SpawnIntoAZoneFarAwayEntersThereOnlyOnTheNextStep)
{
    auto& left = *MakeTrigger("Left", {0, 0, 0}, {6, 4, 8}).GetComponent<EventLog>();
    // Covers x from 47 to 53, on the straight line from the old place at 0 to the new one at 100,
    // so a sweep between the two poses would have to touch it.
    auto& between = *MakeTrigger("Between", {50, 0, 0}, {6, 4, 8}).GetComponent<EventLog>();
    auto& arrival = *MakeTrigger("Arrival", {100, 0, 0}, {6, 4, 8}).GetComponent<EventLog>();
    SceneObject* instance = Spawn("car");
    BodyOf(instance).SetVelocity({20, 0, 0});
    RunSteps(engine, 1);
    ASSERT_EQ(left.triggerEnters, 1);
    pool.Despawn(instance);
    ASSERT_EQ(left.triggerExits, 1);

    ASSERT_EQ(Spawn("car", {100, 0, 0}), instance);
    EXPECT_EQ(arrival.triggerEnters, 0) << "the enter comes with the next step";
    RunSteps(engine, 1);
    EXPECT_EQ(arrival.triggerEnters, 1);
    // One enter from Left and one from Arrival. The counter is not reset by the pool, so it adds
    // up over both lives of the instance.
    EXPECT_EQ(CounterOf(instance).triggerEnters, 2);
    RunSteps(engine, 5);
    EXPECT_EQ(arrival.triggerEnters, 1);
    EXPECT_EQ(arrival.triggerExits, 0);
    EXPECT_EQ(between.triggerEnters, 0) << "no sweep from where it was";
    EXPECT_EQ(left.triggerEnters, 1);
    EXPECT_EQ(left.triggerExits, 1);
}

TEST_F(ObjectPoolTest, DespawnedInstanceIsNotFoundAndItsTasksAreGone)
{
    SceneObject* instance = Spawn("car");
    PoolCounter& counter = CounterOf(instance);
    const size_t tasksBefore = engine.Tasks().RunningCount();
    counter.StartTask(counter.TickEveryFrame());
    engine.RunFrames(3);
    ASSERT_EQ(counter.taskTicks, 3);
    // The sleeping van and the fixture's two templates carry the same tag and components, so these
    // lookups also show that only the active instance is found.
    ASSERT_EQ(SceneObject::FindWithTag("Traffic"), instance);
    ASSERT_EQ(SceneObject::FindFirst<PoolCounter>(), &counter);

    pool.Despawn(instance);
    EXPECT_EQ(SceneObject::FindWithTag("Traffic"), nullptr);
    EXPECT_TRUE(SceneObject::FindAllWithTag("Traffic").empty());
    EXPECT_EQ(SceneObject::FindFirst<PoolCounter>(), nullptr);
    EXPECT_TRUE(SceneObject::FindAll<RigidBody>().empty());
    EXPECT_EQ(SceneObject::Find("car"), nullptr);
    // Checked before any frame runs, so the task must end inside Despawn and not at its next turn.
    EXPECT_EQ(engine.Tasks().RunningCount(), tasksBefore);
    engine.RunFrames(3);
    EXPECT_EQ(counter.taskTicks, 3);
    const int framesAsleep = counter.frames;
    engine.RunFrames(2);
    EXPECT_EQ(counter.frames, framesAsleep);

    Spawn("car");
    engine.RunFrames(3);
    EXPECT_EQ(counter.taskTicks, 3) << "a task of an earlier life does not come back";
    // Frame hooks go on from the old count after the respawn, while the task would have to be
    // started anew.
    EXPECT_EQ(counter.frames, framesAsleep + 3);
}

// Spawns one car from a task it starts in its late step, as the traffic spawner does.
class LateSpawner : public Component {
public:
    SceneObject* spawned = nullptr;
    void OnLateFrame() override
    {
        // The late hook runs each frame, so the null check keeps it to one spawn. SpawnOne sets
        // spawned before its first co_await, which is why a single frame is enough for the test.
        if (!spawned) StartTask(SpawnOne());
    }
    Task SpawnOne()
    {
        spawned = Pools::Find("Traffic")->Spawn("van", {0, 0, 20}, Quaternion::Identity());
        co_await NextFrame{};
    }
};

TEST_F(ObjectPoolTest, SpawnFromALateStepTaskStartsBeforeTheInstancesFirstStep)
{
    auto& spawner = SceneObject::Create("Spawner").AddComponent<LateSpawner>();
    engine.RunFrame();
    ASSERT_NE(spawner.spawned, nullptr);
    PoolCounter& counter = CounterOf(spawner.spawned);
    EXPECT_EQ(counter.creates, 1);
    EXPECT_EQ(counter.frames, 0) << "it joins from the next frame";
    engine.RunFrames(2);
    EXPECT_EQ(counter.starts, 1);
    // Two frames give exactly two frame hooks, so the instance misses none after the one it was
    // spawned in, and its start comes before the first of them.
    EXPECT_EQ(counter.frames, 2);
    EXPECT_FALSE(counter.frameBeforeStart);
}

} // namespace
