/*
 * Checks how the loader turns a map's text list into prefab templates, and how the FastLoaders of
 * a scene then swap placeholders for copies of the templates with the same name. The list tests
 * write or choose a list, start a loader on a fresh engine and compare its entries, templates and
 * log lines. The placeholder tests load a scene after the loader is in place and run frames to set
 * off the swap. Content roots, stored settings and Level are shared by the whole process, so the
 * fixture sets them up before and after each test.
 */
#include "career/FastLoader.h"
#include "career/Level.h"
#include "career/MainLoader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "tests/platform/store/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Fixture = std::string(GAME_SOURCE_DIR) + "/tests/career/fixtures/maploading";

// A gameplay scene's loader over small fixture content: its lists for Amsterdam, Bern and
// Bruxelles, templates a, b, c, two templates both named "dup", and a scene of placeholders.
class MapContentLoadingTest : public ::testing::Test {
protected:
    MapContentLoadingTest()
    {
        ContentRoots::Set({Fixture});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }
    ~MapContentLoadingTest() override
    {
        // The engine goes first, while the roots and settings it ran with are still installed.
        engine_.reset();
        ContentRoots::Set({});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }

    // A fresh engine (so nothing loaded before is cached) with the loader on "MainLoader".
    MainLoader& StartLoader()
    {
        // Assigning the new engine alone would build it while the old one still lives; the reset
        // makes sure that two never exist at once.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        // The lists are loaded by the time AddComponent returns: tests read done, pf and the
        // templates without running a frame. Whatever the loader depends on, such as roots, map
        // and mode, must therefore be set before this call.
        return SceneObject::Create("MainLoader").AddComponent<MainLoader>();
    }

    // Gives name and tag of each template, such as "a/from_a". The tag tells apart templates that
    // share a name, and an empty reference shows up as "none" instead of being followed.
    static std::vector<std::string> NamesOf(const std::vector<Ref<SceneObject>>& templates)
    {
        std::vector<std::string> names;
        for (const Ref<SceneObject>& each : templates) names.push_back(each ? each->name + "/" + each->tag : "none");
        return names;
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(MapContentLoadingTest, AListNamesATemplateWithEveryEntryButTheLastAndSkipsEntriesThatNameNone)
{
    struct Case {
        const char* text;
        std::vector<std::string> pf;
        std::vector<std::string> templates; // name/tag
        std::vector<std::string> logged;
    };
    // The text is split at each comma and the last piece is not loaded: "a,b,c," gives four
    // entries and three templates, while "a,b,c" gives three entries and loses c. Empty text still
    // gives one entry, the empty one. Blanks are kept, so " a" is looked up as 'Prefabs/ a' and
    // not found. The last case shows that a template goes by its object's name: the entries
    // dup_second and dup_first both give a template called "dup", in list order.
    const Case cases[] = {
        {"a,b,c,", {"a", "b", "c", ""}, {"a/from_a", "b/from_b", "c/from_c"}, {"MapsTXT/Amsterdam: 3 templates loaded"}},
        {"a,b,c", {"a", "b", "c"}, {"a/from_a", "b/from_b"}, {"MapsTXT/Amsterdam: 2 templates loaded"}},
        {"", {""}, {}, {"MapsTXT/Amsterdam: 0 templates loaded"}},
        {",,", {"", "", ""}, {}, {"entry 0 '' is not a resource name", "entry 1 '' is not a resource name"}},
        {" a,", {" a", ""}, {}, {"entry 0 names no template 'Prefabs/ a'"}},
        {"../x,", {"../x", ""}, {}, {"entry 0 '../x' is not a resource name"}},
        {"dup_second,dup_first,", {"dup_second", "dup_first", ""}, {"dup/second", "dup/first"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("list \"") + c.text + "\"");
        TempFolder folder;
        std::filesystem::create_directories(folder.Path() / "resources/MapsTXT");
        std::ofstream(folder.Path() / "resources/MapsTXT/Amsterdam.txt") << c.text;
        // The temporary root comes first, so its Amsterdam list is taken instead of the fixture's,
        // while the prefabs still come from the fixture.
        ContentRoots::Set({folder.Path(), Fixture});
        // The capture has to exist before the loader starts, because the lines checked below are
        // logged during the start.
        ScopedLogCapture log;
        const MainLoader& loader = StartLoader();
        EXPECT_TRUE(loader.done);
        EXPECT_EQ(loader.pf, c.pf);
        EXPECT_EQ(NamesOf(loader.templates), c.templates);
        // The vegetation does not depend on the map's list: the one tree is there even when the
        // list is empty or names nothing usable.
        EXPECT_EQ(NamesOf(loader.vegTemplates), std::vector<std::string>{"tree/Untagged"});
        for (const std::string& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
        EXPECT_TRUE(log.Contains("forest: 1 vegetation templates loaded")) << log.Text();
    }
}

// Id 1 is in the table but has no list file in the fixture; id 99 is not in the table at all. Both
// must still end with done set, because the FastLoaders wait for that flag and would otherwise
// wait for good.
TEST_F(MapContentLoadingTest, AMissingListOrAMapOutsideTheTableListsNothingAndStillEndsDone)
{
    const struct {
        const char* mapId;
        const char* logged;
    } cases[] = {{"1", "list 'MapsTXT/Barcelona' is missing"}, {"99", "map '99' has no map list"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapId);
        Level::SetMap(c.mapId);
        ScopedLogCapture log;
        const MainLoader& loader = StartLoader();
        EXPECT_TRUE(loader.done);
        EXPECT_TRUE(loader.pf.empty());
        EXPECT_TRUE(loader.templates.empty());
        EXPECT_EQ(loader.vegTemplates.size(), 1u) << "the forest is loaded all the same";
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST_F(MapContentLoadingTest, TheModePicksTheMapWhoseListIsLoadedAtStart)
{
    const struct {
        int mode;
        std::vector<std::string> pf;
    } cases[] = {
        {0, {"a", "b", "c", "dup_first", "dup_second", ""}}, // the stored map, Amsterdam
        {1, {"b", ""}},                                      // the online map, Bern
        {2, {"c", ""}},                                      // the room job's start city, Bruxelles
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Level::ResetForTests();
        // SetMap stores the id for the mode that is set at that moment: "0" goes to single player
        // and "3" to online play. With from_city at 5, each mode has a different map to pick, so a
        // wrong choice shows in pf.
        Level::SetMap("0");
        Level::multiplayer = 1;
        Level::SetMap("3");
        Level::multiplayer = c.mode;
        Level::from_city = 5;
        EXPECT_EQ(StartLoader().pf, c.pf);
    }
}

TEST_F(MapContentLoadingTest, ReloadingForAnotherMapReplacesBothLists)
{
    MainLoader& loader = StartLoader();
    ASSERT_EQ(loader.templates.size(), 5u);
    // The second load must replace and not append: one template is expected afterwards, not six,
    // and the vegetation stays at one instead of growing to two.
    loader.LoadLists("5");
    EXPECT_TRUE(loader.done);
    EXPECT_EQ(loader.ListedMap(), "5");
    EXPECT_EQ(NamesOf(loader.templates), std::vector<std::string>{"c/from_c"});
    EXPECT_EQ(loader.vegTemplates.size(), 1u);
}

// The fixture scene: "Props" (a FastLoader) holds a placeholder "a" with a "b" below it, a scaled
// and turned "Block" with a "dup" and an "unknown", a "dup", an inactive "c" and an inactive
// "Sleeping" with a "b"; a second FastLoader on a root named "a" holds a "c".
class PlaceholderSceneTest : public MapContentLoadingTest {
protected:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };

    // The loader must stand before the scene is loaded, since a FastLoader binds to its MainLoader
    // during the load.
    void LoadScene()
    {
        loader = &StartLoader();
        ASSERT_TRUE(Scenes::Load("Maps/Placeholders", LoadSceneMode::Additive));
        props = SceneObject::Find("Props");
        ASSERT_NE(props, nullptr);
        // Kept as Refs because an entry turns false once its object is destroyed, which is how the
        // tests see a placeholder go. Entry 0 is the placeholder "a".
        for (const auto& child : props->Children()) before.emplace_back(child.get());
    }

    static Pose PoseOf(const SceneObject& object) { return {object.transform().Position(), object.transform().Rotation()}; }

    static void ExpectSamePose(const SceneObject& object, const Pose& pose)
    {
        const Vector3 at = object.transform().Position();
        EXPECT_NEAR(at.x, pose.position.x, 1e-4f);
        EXPECT_NEAR(at.y, pose.position.y, 1e-4f);
        EXPECT_NEAR(at.z, pose.position.z, 1e-4f);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1 for equal poses; only its size is compared.
        EXPECT_NEAR(std::abs(Quaternion::Dot(object.transform().Rotation(), pose.rotation)), 1.0f, 1e-5f);
    }

    // Looks through the trees of all loaded scenes. The templates carry the same tags as their
    // copies, so an empty result also relies on the templates not standing in a loaded scene
    // themselves.
    static std::vector<SceneObject*> Tagged(const std::string& tag)
    {
        std::vector<SceneObject*> found;
        for (Scene* scene : Scenes::Loaded()) {
            for (SceneObject* root : scene->RootObjects()) {
                root->VisitTree([&](SceneObject& object) {
                    if (object.tag == tag) found.push_back(&object);
                });
            }
        }
        return found;
    }

    // Looks at direct children only and does not ask whether they are active, so the inactive "c"
    // and "Sleeping" are found too. The first match wins, and nullptr means there is none.
    SceneObject* ChildNamed(const SceneObject& parent, const std::string& name) const
    {
        for (const auto& child : parent.Children()) {
            if (child->name == name) return child.get();
        }
        return nullptr;
    }

    MainLoader* loader = nullptr;
    SceneObject* props = nullptr;
    std::vector<Ref<SceneObject>> before; // Props' children as loaded
};

TEST_F(PlaceholderSceneTest, OneFrameSwapsEveryActivePlaceholderForItsTemplateInItsPlace)
{
    LoadScene();
    SceneObject& block = *SceneObject::Find("Props/Block");
    // The poses are copied before the frame runs, because the placeholders they are read from are
    // destroyed by it.
    const Pose aPose = PoseOf(*SceneObject::Find("Props/a"));
    const Pose blockDupPose = PoseOf(*SceneObject::Find("Props/Block/dup"));
    Ref<SceneObject> unknown = SceneObject::Find("Props/Block/unknown");
    Ref<SceneObject> sleepingB = ChildNamed(*ChildNamed(*props, "Sleeping"), "b");
    Ref<SceneObject> inactiveC = ChildNamed(*props, "c");
    Ref<SceneObject> ownA;
    // Props has a child of the same name, so the loader's own "a" is picked from the scene's roots
    // by hand.
    for (SceneObject* root : Scenes::Find("Maps/Placeholders")->RootObjects()) {
        if (root->name == "a") ownA = root;
    }
    ASSERT_TRUE(ownA);
    ScopedLogCapture log;

    engine_->RunFrame();

    // Replaced in place: world pose, parent, local scale and name kept.
    SceneObject* a = ChildNamed(*props, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "from_a");
    EXPECT_EQ(a->Parent(), props);
    ExpectSamePose(*a, aPose);
    EXPECT_EQ(a->transform().LocalScale(), (Vector3{2, 3, 4}));
    EXPECT_FALSE(before[0]) << "the placeholder is gone";
    // The "b" under it went with it and was not replaced itself; the sleeping one stays.
    EXPECT_TRUE(Tagged("from_b").empty());
    EXPECT_TRUE(sleepingB);
    EXPECT_EQ(sleepingB->tag, "Untagged");
    // Of two templates named "dup", the later one, everywhere.
    SceneObject* blockDup = ChildNamed(block, "dup");
    ASSERT_NE(blockDup, nullptr);
    EXPECT_EQ(blockDup->tag, "second");
    ExpectSamePose(*blockDup, blockDupPose);
    EXPECT_EQ(blockDup->transform().LocalScale(), (Vector3{0.5f, 1, 1.5f}));
    ASSERT_NE(ChildNamed(*props, "dup"), nullptr);
    EXPECT_EQ(ChildNamed(*props, "dup")->tag, "second");
    EXPECT_TRUE(Tagged("first").empty());
    // Left alone: a name no template has, an inactive placeholder, and a loader's own object.
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(inactiveC);
    EXPECT_EQ(inactiveC->tag, "Untagged");
    ASSERT_TRUE(ownA);
    EXPECT_EQ(ownA->tag, "Untagged");
    EXPECT_NE(ownA->GetComponent<FastLoader>(), nullptr);
    ASSERT_EQ(ownA->Children().size(), 1u);
    EXPECT_EQ(ownA->Children()[0]->tag, "from_c") << "the loader named like a template still replaces below it";
    // Props replaces three: its "a", the "dup" in Block and its own "dup"; the "b" below "a" is
    // not counted. The root "a" replaces one, its "c".
    EXPECT_TRUE(log.Contains("Placeholders: 3 placeholders replaced")) << log.Text();
    EXPECT_TRUE(log.Contains("Placeholders: 1 placeholders replaced")) << log.Text();
}

TEST_F(PlaceholderSceneTest, TheReplacementWaitsForTheListsAndRunsOnlyOnce)
{
    LoadScene();
    // Clearing the flag by hand stands for a loader that is still at work; the templates
    // themselves are already there.
    loader->done = false;
    engine_->RunFrame();
    engine_->RunFrame();
    EXPECT_TRUE(before[0]) << "nothing is replaced before the lists are loaded";
    FastLoader& fast = *props->GetComponent<FastLoader>();
    EXPECT_FALSE(fast.doneOnce);

    loader->done = true;
    engine_->RunFrame();
    EXPECT_TRUE(fast.doneOnce);
    EXPECT_FALSE(before[0]);

    // Turning done off and on again must not start a second swap. A new placeholder is added in
    // between, so a second swap would have something to replace.
    loader->done = false;
    engine_->RunFrame();
    std::unique_ptr<SceneObject> detached = SceneObject::CreateDetached("a");
    // The reference is taken before the move, since AdoptChild receives the ownership and leaves
    // the pointer empty.
    SceneObject& late = *detached;
    props->AdoptChild(std::move(detached));
    Ref<SceneObject> lateRef = &late;
    loader->done = true;
    engine_->RunFrame();
    engine_->RunFrame();
    EXPECT_TRUE(lateRef) << "a placeholder added after the replacement stays";
    EXPECT_EQ(late.tag, "Untagged");
}

TEST_F(PlaceholderSceneTest, TemplatesAreFoundByNameAndTheLastOfANameWins)
{
    LoadScene();
    const FastLoader& fast = *props->GetComponent<FastLoader>();
    EXPECT_EQ(fast.mainLoader.Get(), loader);
    // The list is a, b, c, dup_first, dup_second, so "dup" gives index 4, the later of 3 and 4. A
    // name without a template also gives 0, the index of "a", so IsATemplate has to be asked
    // before the index means anything.
    const struct {
        const char* name;
        bool isTemplate;
        int index;
    } cases[] = {{"a", true, 0}, {"c", true, 2}, {"dup", true, 4}, {"dup_first", false, 0}, {"nothing", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(fast.IsATemplate(c.name), c.isTemplate) << c.name;
        EXPECT_EQ(fast.GetIndexByName(c.name), c.index) << c.name;
    }
}

TEST_F(MapContentLoadingTest, ALoaderWithoutAMainLoaderReplacesNothing)
{
    // The MainLoader is looked up by the name of its object, so renaming the object hides it
    // although the component still exists. This must happen before the scene loads, because the
    // binding is made then.
    StartLoader().Owner().name = "Elsewhere";
    ScopedLogCapture log;
    ASSERT_TRUE(Scenes::Load("Maps/Placeholders", LoadSceneMode::Additive));
    const FastLoader& fast = *SceneObject::Find("Props")->GetComponent<FastLoader>();
    EXPECT_FALSE(fast.mainLoader);
    EXPECT_FALSE(fast.IsATemplate("a"));
    EXPECT_EQ(fast.GetIndexByName("a"), 0);
    engine_->RunFrame();
    // The swap is not marked as done when there is no loader, and the placeholder keeps its place
    // and its tag.
    EXPECT_FALSE(fast.doneOnce);
    EXPECT_NE(SceneObject::Find("Props/a"), nullptr);
    EXPECT_EQ(SceneObject::Find("Props/a")->tag, "Untagged");
    EXPECT_TRUE(log.Contains("no MainLoader")) << log.Text();
}

} // namespace
