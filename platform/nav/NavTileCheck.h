#pragma once

#include <cstdint>
#include <span>
#include <string>

struct dtNavMeshParams;

// Checks one tile's bytes before Detour is given them. Detour trusts a tile completely: it lays
// its arrays out from the header's counts without comparing them with the data's size, and its
// queries follow every vertex, neighbour, detail and tree index without a bound. So every count
// must fit the bytes exactly and every index must land inside its array. Beyond indices, its
// queries also rely on what Recast always makes: every coordinate a number of a size distances
// can be squared in, bounds inside the tile's own cell of the grid, a detail mesh with a
// boundary edge under every polygon (the nearest-point search follows a null edge otherwise),
// and portal edges to other tiles that are not points. The road mesh has no off-mesh
// connections; a tile that claims one is refused rather than checked. On failure the reason
// says what is wrong.
// The largest coordinate the checks let through, in metres: squared, it still fits a float.
inline constexpr float NavFarthestCoordinate = 1.0e7f;

bool CheckNavTile(std::span<const uint8_t> tile, const dtNavMeshParams& params, std::string& reason);
