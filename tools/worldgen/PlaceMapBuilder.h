#pragma once

#include "tools/worldgen/MapScenes.h"
#include "tools/worldgen/RoadNetwork.h"
#include "tools/worldgen/WorldGraph.h"

#include <string>
#include <vector>

// The numeric maps: a city's street grid, or an off-road place's yard with its dirt roads. Both
// carry their companies, an entry point and a switch point per link, and closed traffic routes.
class PlaceMapBuilder {
public:
    PlaceMapBuilder(const WorldTables& tables, const WorldGraph& graph) : tables_(tables), graph_(graph) {}

    // Also hands the map's drivable surfaces to the road network.
    MapScenes Build(int place, RoadNetwork& network) const;

    // A service or police point: a trigger zone tagged `tag` (and named so) under `parent`, whose
    // path from the scene root is `parentPath`, carrying a `Point` with its spinning marker. The
    // zone is not scaled, so the marker below it keeps its shape. A police check names its officer.
    // The link maps' rest areas use it too.
    static ContentObject& AddPoint(ContentObject& parent, const std::string& parentPath, const std::string& tag,
                                   Vec2 centre, Vec3 zoneSize, double yaw, Rgb markerColor,
                                   const std::string& policePath = "");

    // Where a city's streets cross, from its centre: the centre itself lies inside a block.
    static std::vector<Vec2> StreetJunctions();

private:
    void AddExits(ContentObject& root, ContentObject& roads, int place, double innerHalf, double roadWidth, Rgb surface) const;
    void AddCityStreets(ContentObject& root) const;
    void AddCityServices(ContentObject& root) const;
    void AddCityBuildings(ContentObject& root, const CityRow& city) const;
    void AddCityDetail(ContentObject& detail, int place) const;
    void AddOffroadYard(ContentObject& root, const CityRow& place) const;
    void AddOffroadDetail(ContentObject& detail, const CityRow& place) const;

    const WorldTables& tables_;
    const WorldGraph& graph_;
};
