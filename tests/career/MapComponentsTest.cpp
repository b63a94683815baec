/*
 * Loads a small map scene from fixture content and checks that the map descriptor and a switch
 * point arrive with their fields and object references filled in. Objects are found by tag and
 * then by component, and the last check follows the switch point's index into the descriptor's
 * entry list.
 */
#include "career/Map.h"
#include "career/SwitchMap.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small map scene written the way the real map scenes are.
class MapComponentsTest : public ::testing::Test {
protected:
    // The roots are global. The engine member is built before this body runs and outlives the
    // destructor's body, which empties the roots for the next test.
    MapComponentsTest() { ContentRoots::Set({std::string(GAME_SOURCE_DIR) + "/tests/career/fixtures/content"}); }
    ~MapComponentsTest() override { ContentRoots::Set({}); }
    Engine engine;
};

TEST_F(MapComponentsTest, AMapSceneCarriesItsDescriptorAndSwitchPoints)
{
    ASSERT_TRUE(Scenes::Load("Maps/TestMap"));

    SceneObject* root = SceneObject::FindWithTag("Map");
    ASSERT_NE(root, nullptr);
    const Map* map = root->GetComponent<Map>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->id, "5");
    ASSERT_TRUE(map->init_spawn);
    EXPECT_EQ(map->init_spawn->name, "Start");
    ASSERT_EQ(map->enter_spawn_points.size(), 2u);
    EXPECT_EQ(map->enter_spawn_points[0]->name, "EnterWest");
    EXPECT_EQ(map->enter_spawn_points[1]->name, "EnterEast");
    ASSERT_EQ(map->waypoints.size(), 1u);
    EXPECT_EQ(map->waypoints[0]->name, "RouteA");

    SceneObject* edge = SceneObject::FindWithTag("switch_map");
    ASSERT_NE(edge, nullptr);
    const SwitchMap* switchPoint = edge->GetComponent<SwitchMap>();
    ASSERT_NE(switchPoint, nullptr);
    EXPECT_EQ(switchPoint->map_id, "road_b");
    EXPECT_EQ(switchPoint->enter_spawn_id, 1);
    // The index counts from zero, so 1 is the second of the two entries.
    EXPECT_EQ(map->enter_spawn_points[switchPoint->enter_spawn_id]->name, "EnterEast");
}

} // namespace
