#pragma once

#include "tools/worldgen/MapScenes.h"
#include "tools/worldgen/RoadNetwork.h"
#include "tools/worldgen/WorldGraph.h"

// The highway and road maps: one arm per end, from just outside the place at that end to the
// link's hub, so that the map lies between its places in the world frame and is as long as
// their distance. Entry k and switch point k lie at end k.
class LinkMapBuilder {
public:
    LinkMapBuilder(const WorldTables& tables, const WorldGraph& graph) : tables_(tables), graph_(graph) {}

    // Also hands the map's drivable surfaces to the road network.
    MapScenes Build(int link, RoadNetwork& network) const;

private:
    struct Arm {
        Vec2 start;     // local to the hub
        Vec2 direction; // from the start toward the hub
        double length = 0;
    };
    std::vector<Arm> ArmsOf(int link) const;
    void AddEnds(ContentObject& root, int link, const std::vector<Arm>& arms, double roadWidth) const;
    void AddRestArea(ContentObject& root, const Arm& arm, double roadWidth) const;
    void AddSpeedCamera(ContentObject& parent, int index, Vec2 at, Vec2 direction, double roadWidth) const;
    void AddRailwayCrossing(ContentObject& root, Vec2 at, Vec2 direction, double roadWidth) const;
    void AddDetail(ContentObject& detail, const std::vector<Arm>& arms, double roadWidth, int link) const;

    const WorldTables& tables_;
    const WorldGraph& graph_;
};
