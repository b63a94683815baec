/*
 * Pins down how the text of a map id becomes a scene path, a shown name, a tree name and a numeric
 * flag. One test runs each row of a table through the four lookups; the other walks all ids from 0
 * to 25, so that ids without a row are covered as well.
 */
#include "career/MapNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One id with the expected results. An empty string is an expected result too: the lookup has
// nothing to give for that id.
struct MapCase {
    std::string id;
    std::string path;
    std::string shortName;
    std::string treeName;
    bool numeric;
};

// Ids 0 to 21 are cities, 22 to 25 off-road places. Just road_a, road_b and road_c lie under
// Roads, and case counts: "road_d" and "Road_a" both become "Highways/highway_" plus the id. "1.5"
// is not an integer, so it counts as a highway name as well.
const std::vector<MapCase> mapCases{
    {"0", "Cities/Amsterdam", "Amsterdam", "Amsterdam", true},
    {"7", "Cities/ClujNapoca", "ClujNapoca", "ClujNapoca", true},
    {"13", "Cities/Munchen", "Munchen", "Munchen", true},
    // The one city whose shown name is not its scene's name.
    {"18", "Cities/Warsaw", "Warszaw", "Warszaw", true},
    {"20", "Cities/Copenhagen", "Copenhagen", "Copenhagen", true},
    {"21", "Cities/Stockholm", "Stockholm", "Stockholm", true},
    {"22", "Offroad/offroad_A", "Harlan's Factory", "offroad_A", true},
    {"23", "Offroad/offroad_B", "Brevik's Farm", "offroad_B", true},
    {"24", "Offroad/offroad_C", "Harlan's Warehouse", "offroad_C", true},
    {"25", "Offroad/offroad_D", "Golden Fields", "offroad_D", true},
    {"road_a", "Roads/road_a", "", "highway_road_a", false},
    {"road_b", "Roads/road_b", "", "highway_road_b", false},
    {"road_c", "Roads/road_c", "", "highway_road_c", false},
    {"x", "Highways/highway_x", "", "highway_x", false},
    {"3_8", "Highways/highway_3_8", "", "highway_3_8", false},
    {"road_d", "Highways/highway_road_d", "", "highway_road_d", false},
    {"Road_a", "Highways/highway_Road_a", "", "highway_Road_a", false},
    {"1.5", "Highways/highway_1.5", "", "highway_1.5", false},
    // Integers that are not written as a table id are no map: never a city index out of range.
    {"07", "", "", "", false},
    {"26", "", "", "", false},
    {"-1", "", "", "", false},
    {"+3", "", "", "", false},
    {" 3", "", "", "", false},
    {"3 ", "", "", "", false},
    {"100", "", "", "", false},
    {"99999999999999999999", "", "", "", false},
};

// GoogleTest finds this function through the type's namespace and uses it to name a failing case
// by its id instead of dumping its bytes.
void PrintTo(const MapCase& map, std::ostream* out) { *out << '"' << map.id << '"'; }

class MapNamesTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapNamesTest, PathShownNameAndTreeNameFollowTheTable)
{
    const MapCase& map = GetParam();
    EXPECT_EQ(MapNames::GetMapName(map.id), map.path);
    EXPECT_EQ(MapNames::GetShortMapName(map.id), map.shortName);
    EXPECT_EQ(MapNames::GetTFMapName(map.id), map.treeName);
    EXPECT_EQ(MapNames::IsNumericMap(map.id), map.numeric);
}

INSTANTIATE_TEST_SUITE_P(Ids, MapNamesTest, ::testing::ValuesIn(mapCases));

TEST(MapNamesTableTest, EveryTableIdHasAScenePathAndAShownName)
{
    for (int id = 0; id <= 25; ++id) {
        const std::string text = std::to_string(id);
        EXPECT_TRUE(MapNames::IsNumericMap(text)) << text;
        const std::string path = MapNames::GetMapName(text);
        EXPECT_TRUE(path.starts_with(id <= 21 ? "Cities/" : "Offroad/")) << text << ": " << path;
        EXPECT_FALSE(MapNames::GetShortMapName(text).empty()) << text;
    }
}

} // namespace
