#pragma once

#include <string>
#include <string_view>

// What a map id names. Ids "0" to "21" are the cities, "22" to "25" the off-road places,
// "road_a" to "road_c" the road maps, and any text that is not an integer a highway map.
// Ids are compared as written: "07" is not "7".
class MapNames {
public:
    MapNames() = delete;

    // One of the table ids "0" to "25" written exactly: the maps with warehouses and jobs. An
    // integer written any other way ("07", "26", "-1") is no map at all, never a city index.
    static bool IsNumericMap(std::string_view mapId);

    // The scene path under "Maps/"; empty for an integer id outside the table.
    static std::string GetMapName(std::string_view mapId);
    // The name the job board, the dashboard and the reports show; empty for roads and highways.
    static std::string GetShortMapName(std::string_view mapId);
    // The name of the map's tree data: "highway_" + id for roads and highways.
    static std::string GetTFMapName(std::string_view mapId);

private:
    // The text parses as an integer: optional surrounding whitespace, an optional sign, digits.
    static bool IsIntegerText(std::string_view text);
    static bool IsRoadMap(std::string_view mapId);
};
