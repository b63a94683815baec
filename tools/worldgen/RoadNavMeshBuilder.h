#pragma once

#include "tools/worldgen/RoadNetwork.h"

#include <string>
#include <vector>

// Builds the navigation mesh of the minimap route over the whole road network with Recast, tile
// by tile (only tiles that hold a road), and writes it as one file:
//   "RDNM", version, tile count, then the dtNavMeshParams, then per tile its data size and the
//   tile data that dtCreateNavMeshData made (added to a dtNavMesh as they stand).
class RoadNavMeshBuilder {
public:
    static constexpr float CellSize = 2.0f;
    static constexpr float CellHeight = 0.2f;
    static constexpr int TileCells = 200;
    static constexpr float AgentHeight = 4.0f;
    static constexpr float AgentRadius = 1.5f;
    static constexpr float AgentClimb = 0.5f;

    bool Build(const std::vector<RoadNetwork::Quad>& quads, std::vector<unsigned char>& file, std::string& error) const;
};
