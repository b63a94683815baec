// Bytes from outside through the room service's frames and records; the check aborts when a reader breaks a promise.
#include "platform/rooms/RoomWireCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return CheckRoomWireBytes(data, size); }
