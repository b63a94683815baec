#pragma once

#include "tools/worldgen/ContentObject.h"

#include <array>
#include <vector>

// The drivable surfaces of the generated maps (road tiles, yards, forecourts, parking) as flat
// quads in the world frame: the input of the road navigation mesh.
class RoadNetwork {
public:
    using Quad = std::array<Vec2, 4>;

    // Adds the drivable surfaces under a map's root, which stands at its place in the world frame.
    void Collect(const ContentObject& root);

    const std::vector<Quad>& Quads() const { return quads_; }
    // The names of the map pieces a truck drives on.
    static bool IsDrivable(const std::string& name);

private:
    void Walk(const ContentObject& object, Vec2 parentPosition, double parentYaw);

    std::vector<Quad> quads_;
};
