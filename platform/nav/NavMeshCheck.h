#pragma once

#include <cstddef>
#include <cstdint>

// Runs arbitrary bytes through the road navigation mesh reader and, when it accepts them,
// through the route queries over what it built: the nearest polygon at every tile's centre,
// a path from the first tile to each other one and to a point off the mesh, and one with a
// small corner buffer. Aborts when a route breaks one of its promises (a path that is not
// invalid but has no corners, more corners than asked for); otherwise returns 0. Shaped as a
// fuzzer's entry point, which calls it as is.
int CheckNavMeshBytes(const uint8_t* data, size_t size);
