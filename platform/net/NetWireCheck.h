#pragma once

#include <cstddef>
#include <cstdint>

// Runs arbitrary bytes through everything that reads the wire: the frame parser (fed in pieces
// whose size the first byte picks) and, on every frame it yields, the reader's field kinds in an
// order the frame's type picks. Aborts when a decoder breaks one of its promises (a read past
// the end, a value that does not survive a write and a read, a frame that comes out different
// from what went in); otherwise returns 0. Shaped as a fuzzer's entry point, which calls it as is.
int CheckWireBytes(const uint8_t* data, size_t size);
