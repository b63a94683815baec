#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldGraph.h"

// What the gameplay scene needs of the whole world at once: every numeric map's city record
// (rings for job generation and its companies, in the world frame of its map) and the road
// nodes of the minimap route.
class WorldIndexBuilder {
public:
    WorldIndexBuilder(const WorldTables& tables, const WorldGraph& graph) : tables_(tables), graph_(graph) {}

    // "data/world.json": plain data for code and tests.
    OrderedJson WorldData() const;
    // "World/Cities": one object per city with its companies' points.
    ContentObject CitiesTemplate() const;
    // "World/RoadNodes": points on the roads of every map (a city's street junctions, an off-road
    // place's centre, every place's exits, every 250 m along every link), for the nearest-node search.
    ContentObject RoadNodesTemplate() const;

private:
    const WorldTables& tables_;
    const WorldGraph& graph_;
};
