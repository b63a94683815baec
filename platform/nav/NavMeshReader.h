#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

class dtNavMesh;

struct DetourNavMeshFree {
    void operator()(dtNavMesh* mesh) const;
};
using DetourNavMesh = std::unique_ptr<dtNavMesh, DetourNavMeshFree>;

// Reads the road navigation mesh that tools/worldgen writes (RoadNavMeshBuilder.h has the
// layout): "RDNM", version 1, the tile count, the dtNavMeshParams, then each tile's size and
// Detour tile data. The file comes from disk, so nothing in it is trusted: the whole file is
// walked and every tile checked (NavTileCheck.h) before anything is allocated, and every
// addTile is checked after. Any fault refuses the whole mesh: none, and the reason.
class NavMeshReader {
public:
    static constexpr char Magic[4] = {'R', 'D', 'N', 'M'};
    static constexpr int32_t Version = 1;

    static DetourNavMesh Read(std::span<const uint8_t> bytes, std::string& reason);
    // The reason leaves the file's name to the caller.
    static DetourNavMesh ReadFile(const std::filesystem::path& file, std::string& reason);
};
