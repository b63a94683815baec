/*
 * Checks pools that come from scene content instead of code: what a loaded scene preloads, and
 * which scene's unloading ends the instances. The fixture points the content roots at the pool
 * fixtures, and LoadGameplay loads the scene and looks its pool up by name.
 */
#include "PoolTestScene.h"

#include "platform/engine/Log.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"

#include <gtest/gtest.h>

using namespace pool_test;

namespace {

// A gameplay scene whose root "Traffic" holds the pool, over the fixtures in tests/fixtures/pool.
class PoolContentTest : public ::testing::Test {
protected:
    PoolContentTest() { ContentRoots::Set({std::string(GAME_FIXTURES_DIR) + "/pool"}); }
    // The roots outlive the fixture object, so they are emptied here to keep other tests from
    // reading these files.
    ~PoolContentTest() override { ContentRoots::Set({}); }

    ObjectPool& LoadGameplay()
    {
        // These are EXPECT checks because the ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(Scenes::Load("PoolGameplay"));
        ObjectPool* pool = Pools::Find("Traffic");
        EXPECT_NE(pool, nullptr);
        return *pool;
    }

    Engine engine;
};

TEST_F(PoolContentTest, ThePoolOfASceneMakesItsPreloadAsSleepingChildrenNamedAfterTheirTemplates)
{
    ObjectPool& pool = LoadGameplay();
    EXPECT_EQ(pool.Owner().name, "Traffic");
    std::vector<std::string> names;
    for (const auto& child : pool.Owner().Children()) {
        names.push_back(child->name);
        EXPECT_FALSE(child->ActiveSelf());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"traffic3", "traffic3", "traffic_trailer1"}));

    SceneObject* car = pool.Spawn("traffic3", {10, 0, 0}, Quaternion::Identity());
    ASSERT_NE(car, nullptr);
    // PoolCounter registers kept as a field, which lets content set it. Its default is 0, so 3 can
    // only come from the template.
    EXPECT_EQ(CounterOf(car).kept, 3) << "the template's fields come with the copy";
    EXPECT_NE(pool.Spawn("traffic_trailer1", {10, 0, -8}, Quaternion::Identity()), nullptr);
}

TEST_F(PoolContentTest, InstancesLiveAndDieWithThePoolsSceneAndItKeepsItsTemplates)
{
    ObjectPool& pool = LoadGameplay();
    ASSERT_TRUE(Scenes::Load("Maps/PoolMap", LoadSceneMode::Additive));
    // The map is made the active scene before the spawn, so an instance that went to the active
    // scene instead of the pool's would die with the map.
    Scenes::SetActive(*Scenes::Find("Maps/PoolMap"));
    Ref<SceneObject> car = pool.Spawn("traffic3", {0, 0, 0}, Quaternion::Identity());
    ASSERT_TRUE(car);
    engine.RunFrame();

    EXPECT_EQ(Resources::ReleaseUnused(), 0u) << "the pool holds its templates";
    EXPECT_EQ(Resources::CachedCount(), 2u);

    ASSERT_TRUE(Scenes::Unload("Maps/PoolMap"));
    engine.RunFrames(2);
    ASSERT_TRUE(car) << "a map unloaded beside the gameplay scene takes no car with it";
    EXPECT_TRUE(car->ActiveInHierarchy());
    EXPECT_EQ(pool.Spawned(), std::vector<SceneObject*>{car.Get()});
    ASSERT_TRUE(Scenes::Load("Maps/PoolMap", LoadSceneMode::Additive));
    engine.RunFrame();
    EXPECT_TRUE(car->ActiveInHierarchy());

    ASSERT_TRUE(Scenes::Load("PoolMenu"));
    // The Ref turns empty when its object is destroyed, so it can be tested after this frame where
    // a raw pointer could not.
    engine.RunFrame();
    EXPECT_FALSE(car) << "the pool's scene took its instances with it";
    ScopedLogCapture log;
    EXPECT_EQ(Pools::Find("Traffic"), nullptr);
    // The same two resources that could not be released while the pool lived are now free to go.
    EXPECT_EQ(Resources::ReleaseUnused(), 2u);
}

} // namespace
