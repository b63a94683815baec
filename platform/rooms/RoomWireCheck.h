#pragma once

#include <cstddef>
#include <cstdint>

// Runs arbitrary bytes through every reader of the room service's wire: the frame parser (fed
// in pieces whose size the first byte picks) and, on every frame it yields, the record reader of
// the frame's operation (an operation the service does not know is read as one of them, picked
// by its type). Aborts when a reader breaks a promise: a record read that does not survive being
// written and read again, a count or id past its bound, a payload view outside its frame.
// Otherwise returns 0. Shaped as a fuzzer's entry point, which calls it as is.
int CheckRoomWireBytes(const uint8_t* data, size_t size);
