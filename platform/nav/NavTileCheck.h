#pragma once

#include <cstdint>
#include <span>
#include <string>

struct dtNavMeshParams;

// Checks one tile's bytes before Detour is given them. Detour trusts a tile completely: it lays
// its arrays out from the header's counts without comparing them with the data's size, and its
// queries follow every vertex, neighbour, detail and tree index without a bound. So every count
// must fit the bytes exactly and every index must land inside its array. The road mesh has no
// off-mesh connections; a tile that claims one is refused rather than checked. On failure the
// reason says what is wrong.
bool CheckNavTile(std::span<const uint8_t> tile, const dtNavMeshParams& params, std::string& reason);
