#pragma once

#include "tools/worldgen/ContentObject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The heavy pieces that repeat over the maps (houses, company and service buildings, the off-road
// landmarks, street lamps, benches), written once as templates "Prefabs/<name>". The maps hold
// light placeholders named after them under a FastLoader, and each map's list "MapsTXT/<short
// path>" names the templates its scenes use; the game swaps the placeholders for copies when a
// map loads. The forest's tree kinds go under "Vegetation/", listed in "forest".
class MapTemplates {
public:
    using Named = std::vector<std::pair<std::string, OrderedJson>>;

    static constexpr int HouseVariants = 6;
    static constexpr double StreetLampHeight = 8;
    static constexpr Rgb StreetLampColor{1, 0.9, 0.6};
    // The map the generator also writes with its pieces built in place, under "Bench/", for the
    // benchmark that compares the two.
    static constexpr const char* WholeVariantMap = "Cities/Paris";

    static std::string House(int variant); // a colour variant, 0 to HouseVariants - 1
    // Every template, by name, in a fixed order.
    static const Named& All();
    static bool IsTemplate(std::string_view name);
    static Named VegetationKinds();

    // The component on the root of every map scene and detail layer that swaps its placeholders.
    static OrderedJson Loader();
    // The templates the two scenes of a map use, in the order they first appear.
    static std::vector<std::string> UsedBy(const ContentObject& main, const ContentObject& detail);
    // Every name followed by a comma, as the game reads its lists.
    static std::string ListText(const std::vector<std::string>& names);
    // The scene with every placeholder built in place of itself, and no FastLoader.
    static OrderedJson WithPiecesInPlace(const OrderedJson& scene);

    // The templates, the vegetation kinds and "forest" under the resources folder.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
    // "MapsTXT/<the part of the map's path after its first '/'>".
    static bool WriteList(const std::filesystem::path& resources, const std::string& mapPath,
                          const std::vector<std::string>& names, std::string& error);
};
