/*
 * Follows components and objects from creation through enabling, starting and stepping to
 * destruction, and checks the exact hook order. Lifecycle writes a labelled entry for each hook
 * into one journal, and the tests act between frames or from inside hooks, then compare the whole
 * journal. Creation and enabling happen at once on a live object, starting waits for a frame, and
 * Destroy takes effect at the end of a frame while DestroyNow does not wait. Other tests cover
 * lookups, the quit notice and an engine nested inside another.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// One list for all components, so the relative order of hooks on different objects can be checked
// too.
std::vector<std::string> journal;

class Lifecycle : public Component {
public:
    // Tests set this after AddComponent returns, so a component on a live object has already
    // logged its create and enable entries under "c".
    std::string label = "c";
    void OnCreate() override { journal.push_back(label + ":create"); }
    void OnEnable() override { journal.push_back(label + ":enable"); }
    void OnStart() override { journal.push_back(label + ":start"); }
    void OnFrame() override { journal.push_back(label + ":frame"); }
    void OnLateFrame() override { journal.push_back(label + ":late"); }
    void OnDisable() override { journal.push_back(label + ":disable"); }
    void OnDestroy() override { journal.push_back(label + ":destroy"); }
    void OnApplicationQuit() override { journal.push_back(label + ":quit"); }
};

// Makes a copy of a template during its own frame step, the way spawners do.
class Spawner : public Component {
public:
    // References the template without owning it; the test has to keep the template alive while
    // frames run.
    Ref<SceneObject> prefab;
    Ref<SceneObject> spawned;
    void OnFrame() override
    {
        // Once a copy has been made the reference is set, so later frames make no more while that
        // copy lives.
        if (!spawned && prefab) spawned = Instantiate(*prefab, Vector3{1, 2, 3}, Quaternion::Identity());
    }
};

} // namespace

// Registering the label lets copies carry it. It is filled in before OnCreate runs, which is why a
// copy logs "copy:create" rather than "c:create".
REGISTER_COMPONENT(Lifecycle, FIELD(label))

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Built before SetUp and destroyed after the test body, so each test gets its own world.
    // Anything logged during teardown is cleared by the next SetUp.
    Engine engine;
};

TEST_F(LifecycleTest, CreationHooksRunInsideAddComponentAndStartWaitsForTheFrame)
{
    SceneObject& object = SceneObject::Create("a");
    object.AddComponent<Lifecycle>();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable"}));
    engine.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:frame", "c:late"}));
}

TEST_F(LifecycleTest, InactiveObjectsComeAliveWhenFirstActivated)
{
    SceneObject& object = SceneObject::Create("a");
    // Deactivated before the component is added, so even OnCreate is held back until the first
    // activation.
    object.SetActive(false);
    object.AddComponent<Lifecycle>();
    engine.RunFrame();
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    engine.RunFrame();
    // Switching off and on again logs disable and enable at once, without a frame and without a
    // second create.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:frame", "c:late", "c:disable",
                                                 "c:enable"}));
}

TEST_F(LifecycleTest, CopiesMadeMidFrameStartBeforeTheirFirstFrame)
{
    auto prefab = SceneObject::CreateDetached("prefab");
    // A detached object is a template: its component can be configured without any hook running.
    prefab->AddComponent<Lifecycle>().label = "copy";
    EXPECT_TRUE(journal.empty()) << "a template runs no hooks";

    Spawner& spawner = SceneObject::Create("spawner").AddComponent<Spawner>();
    spawner.prefab = prefab.get();
    engine.RunFrame();
    ASSERT_TRUE(spawner.spawned);
    EXPECT_EQ(spawner.spawned->transform().Position(), (Vector3{1, 2, 3}));
    // Made during the frame pass: created at once, started before its first step (this frame's late step).
    EXPECT_EQ(journal, (std::vector<std::string>{"copy:create", "copy:enable", "copy:start", "copy:late"}));
    // From the next frame on the copy takes part in the frame pass like any other; it missed the
    // first one because it was made during it.
    journal.clear();
    engine.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"copy:frame", "copy:late"}));
}

TEST_F(LifecycleTest, ReferencesReadNoneOnceTheTargetIsDestroyed)
{
    SceneObject& object = SceneObject::Create("doomed");
    Ref<SceneObject> objectRef(object);
    Ref<Lifecycle> componentRef(object.AddComponent<Lifecycle>());
    SceneObject& child = SceneObject::Create("child");
    child.transform().SetParent(&object.transform());
    Ref<SceneObject> childRef(child);

    // Marks the object for destruction: references still resolve until the frame ends, but lookups
    // by name skip it already.
    Destroy(&object);
    Destroy(&object); // a second destroy is harmless
    EXPECT_TRUE(objectRef) << "destruction waits for the end of the frame";
    EXPECT_EQ(SceneObject::Find("doomed"), nullptr) << "but the object is no longer found";
    engine.RunFrame();
    // The component on the object and the child below it go with the object, so all three
    // references read none.
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal.back(), "c:destroy");
    Destroy(objectRef); // destroying none is harmless too
    engine.RunFrame();
}

TEST_F(LifecycleTest, DelayedDestroyCountsFrameClockSeconds)
{
    SceneObject& object = SceneObject::Create("later");
    Ref<SceneObject> ref(object);
    Destroy(&object, 0.5f);
    engine.RunFor(0.4f);
    EXPECT_TRUE(ref);
    // 0.4 s is short of the 0.5 s delay; 0.2 s more brings the total to 0.6 s and passes it.
    engine.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject)
{
    SceneObject& object = SceneObject::Create("keeper");
    Lifecycle& component = object.AddComponent<Lifecycle>();
    engine.RunFrame();
    journal.clear();
    Destroy(&component);
    engine.RunFrame();
    // The component still takes its steps in the frame that destroys it, and is disabled before
    // OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:frame", "c:late", "c:disable", "c:destroy"}));
    EXPECT_EQ(object.GetComponent<Lifecycle>(), nullptr);
}

TEST_F(LifecycleTest, LookupsFindActiveObjectsByNameTagAndPath)
{
    SceneObject& truck = SceneObject::Create("Truck");
    truck.tag = "Player";
    SceneObject& cab = SceneObject::Create("Cab");
    cab.transform().SetParent(&truck.transform());
    SceneObject& hidden = SceneObject::Create("Hidden");
    hidden.tag = "Player";
    hidden.SetActive(false);

    EXPECT_EQ(SceneObject::Find("Cab"), &cab);
    // A path names the parents from the root, with or without a leading slash; a bare name also
    // finds an object below the root.
    EXPECT_EQ(SceneObject::Find("Truck/Cab"), &cab);
    EXPECT_EQ(SceneObject::Find("/Truck/Cab"), &cab);
    EXPECT_EQ(SceneObject::Find("Hidden"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), &truck);
    // Two objects carry the tag, but the hidden one is inactive and so not counted.
    EXPECT_EQ(SceneObject::FindAllWithTag("Player").size(), 1u);
    truck.SetActive(false);
    EXPECT_EQ(SceneObject::Find("Cab"), nullptr) << "an inactive parent hides its children";
}

TEST_F(LifecycleTest, DisabledComponentsSkipTheirStepsButKeepTheirState)
{
    SceneObject& object = SceneObject::Create();
    Lifecycle& component = object.AddComponent<Lifecycle>();
    component.SetEnabled(false);
    engine.RunFrame();
    // Disabling takes effect at once, and the frame that follows neither starts nor steps the
    // component.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable", "c:disable"}));
    journal.clear();
    component.SetEnabled(true);
    engine.RunFrame();
    // OnStart was postponed, not lost: it runs in the first frame in which the component is
    // enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enable", "c:start", "c:frame", "c:late"}));
}

TEST_F(LifecycleTest, AnObjectDestroyedAtOnceMidPassMissesTheRestOfThePass)
{
    struct Killer : Component {
        Ref<SceneObject> victim;
        // Destroys without waiting for the end of the frame, while the engine is still walking the
        // frame pass.
        void OnFrame() override { DestroyNow(victim); }
    };
    Killer& killer = SceneObject::Create("killer").AddComponent<Killer>();
    SceneObject& victim = SceneObject::Create("victim");
    victim.AddComponent<Lifecycle>().label = "victim";
    killer.victim = &victim;
    // Drops the create and enable entries, which were logged under the default label.
    journal.clear();
    engine.RunFrame();
    // Starting comes before the frame pass, so the victim has started. The killer was created
    // first and steps first, so the victim gets neither a frame nor a late step.
    EXPECT_EQ(journal, (std::vector<std::string>{"victim:start", "victim:disable", "victim:destroy"}));
    EXPECT_FALSE(killer.victim);
}

TEST_F(LifecycleTest, TheApplicationsQuitReachesEveryLiveComponentOnceAndStopsNothing)
{
    SceneObject::Create("live").AddComponent<Lifecycle>().label = "live";
    SceneObject& kept = SceneObject::Create("kept");
    kept.AddComponent<Lifecycle>().label = "kept";
    // Moves the object out of the scene the others live in; the notice must reach this scene as
    // well.
    engine.MoveRootToScene(kept, engine.KeptScene());
    SceneObject& asleep = SceneObject::Create("asleep");
    asleep.AddComponent<Lifecycle>().label = "asleep";
    asleep.SetActive(false);
    Lifecycle& off = SceneObject::Create("off").AddComponent<Lifecycle>();
    off.label = "off";
    off.SetEnabled(false);
    // One told first puts a later one to sleep: a component asleep by its turn is not told.
    struct Closer : Component {
        Ref<SceneObject> other;
        // Changes which components are active while the quit notice is still going round.
        void OnApplicationQuit() override { other->SetActive(false); }
    };
    SceneObject& closed = SceneObject::Create("closed");
    closed.AddComponent<Lifecycle>().label = "closed";
    // Made after its victim, but reached first: it is a child of "live".
    SceneObject& closer = SceneObject::Create("closer");
    // Hierarchy order beats creation order: as a child of "live", the closer is reached before
    // "closed".
    closer.transform().SetParent(&SceneObject::Find("live")->transform());
    closer.AddComponent<Closer>().other = &closed;
    engine.RunFrame();
    journal.clear();

    engine.NotifyApplicationQuit();
    // The repeated call must add nothing to the journal.
    engine.NotifyApplicationQuit();
    // "live" is told first, then its child puts "closed" to sleep, which logs a disable instead of
    // a quit. "kept" follows from its own scene, and "asleep" and "off" are passed over.
    EXPECT_EQ(journal, (std::vector<std::string>{"live:quit", "closed:disable", "kept:quit"}));
    EXPECT_FALSE(engine.QuitRequested()) << "a notice, not a request";
    journal.clear();
    engine.RunFrame();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "live:frame"), journal.end()) << "the world still runs";
}

TEST_F(LifecycleTest, FreshEngineStartsFromACleanWorld)
{
    Ref<SceneObject> left;
    {
        // While it exists the inner engine is the current one, so Create and Find work on its
        // world and not on the fixture's.
        Engine inner;
        left = &SceneObject::Create("inner");
        EXPECT_EQ(SceneObject::Find("inner"), left.Get());
    }
    // Ending the inner engine destroys its objects, which empties references held outside it, and
    // the outer engine becomes current again.
    EXPECT_FALSE(left);
    EXPECT_EQ(&Engine::Current(), &engine);
}

} // namespace
