/*
 * Translates a map id's text into a scene path, a shown name and a tree data name. Each of the
 * three lookups tries the numeric table first; the scene path and tree name then fall back on
 * rules for ids outside it, where integer text gives an empty name and other text is taken for a
 * highway. Ids are matched as text and never converted to numbers, and there is no state beyond
 * constant tables.
 */
#include "career/MapNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The views point at string literals, which live as long as the program, so copies of them stay
// valid.
struct NumericMap {
    std::string_view id;
    std::string_view path;      // under "Maps/"
    std::string_view shortName; // shown to the player
    std::string_view treeName;  // the tree data's name
};

// Indexed by the map id's value. Warsaw's scene is spelt in English, its shown name is not.
constexpr std::array<NumericMap, 26> numericMaps{{
    {"0", "Cities/Amsterdam", "Amsterdam", "Amsterdam"},
    {"1", "Cities/Barcelona", "Barcelona", "Barcelona"},
    {"2", "Cities/Berlin", "Berlin", "Berlin"},
    {"3", "Cities/Bern", "Bern", "Bern"},
    {"4", "Cities/Bordeaux", "Bordeaux", "Bordeaux"},
    {"5", "Cities/Bruxelles", "Bruxelles", "Bruxelles"},
    {"6", "Cities/Budapest", "Budapest", "Budapest"},
    {"7", "Cities/ClujNapoca", "ClujNapoca", "ClujNapoca"},
    {"8", "Cities/Frankfurt", "Frankfurt", "Frankfurt"},
    {"9", "Cities/Hamburg", "Hamburg", "Hamburg"},
    {"10", "Cities/Lyon", "Lyon", "Lyon"},
    {"11", "Cities/Madrid", "Madrid", "Madrid"},
    {"12", "Cities/Milano", "Milano", "Milano"},
    {"13", "Cities/Munchen", "Munchen", "Munchen"},
    {"14", "Cities/Paris", "Paris", "Paris"},
    {"15", "Cities/Praga", "Praga", "Praga"},
    {"16", "Cities/Roma", "Roma", "Roma"},
    {"17", "Cities/Venezia", "Venezia", "Venezia"},
    {"18", "Cities/Warsaw", "Warszaw", "Warszaw"},
    {"19", "Cities/Wien", "Wien", "Wien"},
    {"20", "Cities/Copenhagen", "Copenhagen", "Copenhagen"},
    {"21", "Cities/Stockholm", "Stockholm", "Stockholm"},
    {"22", "Offroad/offroad_A", "Harlan's Factory", "offroad_A"},
    {"23", "Offroad/offroad_B", "Brevik's Farm", "offroad_B"},
    {"24", "Offroad/offroad_C", "Harlan's Warehouse", "offroad_C"},
    {"25", "Offroad/offroad_D", "Golden Fields", "offroad_D"},
}};

// These would otherwise pass for highways, as they are not integers either.
constexpr std::array<std::string_view, 3> roadMaps{"road_a", "road_b", "road_c"};

// Compares the text itself, so "07" finds nothing though "7" is there. The result points into the
// constant table and never dangles; null means the id is not in it.
const NumericMap* FindNumericMap(std::string_view mapId)
{
    const auto found = std::find_if(numericMaps.begin(), numericMaps.end(),
                                    [mapId](const NumericMap& map) { return map.id == mapId; });
    return found == numericMaps.end() ? nullptr : &*found;
}

// The cast matters: std::isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool MapNames::IsNumericMap(std::string_view mapId) { return FindNumericMap(mapId) != nullptr; }

std::string MapNames::GetMapName(std::string_view mapId)
{
    if (const NumericMap* map = FindNumericMap(mapId)) return std::string(map->path);
    if (IsRoadMap(mapId)) return "Roads/" + std::string(mapId);
    // Must stand before the highway fallback, or "26" would yield "Highways/highway_26" instead of
    // nothing. An id such as "a1" passes on and gives "Highways/highway_a1".
    if (IsIntegerText(mapId)) return {};
    return "Highways/highway_" + std::string(mapId);
}

std::string MapNames::GetShortMapName(std::string_view mapId)
{
    const NumericMap* map = FindNumericMap(mapId);
    return map ? std::string(map->shortName) : std::string();
}

std::string MapNames::GetTFMapName(std::string_view mapId)
{
    // Road maps have no case of their own here: "road_a" falls through to "highway_road_a".
    if (const NumericMap* map = FindNumericMap(mapId)) return std::string(map->treeName);
    if (IsIntegerText(mapId)) return {};
    return "highway_" + std::string(mapId);
}

bool MapNames::IsIntegerText(std::string_view text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
    // The backward search stops at `first`, so text of spaces only gives an empty range instead of
    // running past the start. base() turns the reverse position into the end just after the last
    // kept character: " 12 " leaves "12".
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsSpace).base();
    std::string_view number(first, last);
    // Drops one sign only: "-1" leaves "1" and counts as an integer, while "+-5" leaves "-5" and
    // fails the digit test.
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
    // The emptiness test is needed because all_of is true for an empty range; without it, "" or
    // "+" would count as integers.
    return !number.empty() && std::all_of(number.begin(), number.end(), IsDigit);
}

bool MapNames::IsRoadMap(std::string_view mapId)
{
    return std::find(roadMaps.begin(), roadMaps.end(), mapId) != roadMaps.end();
}
