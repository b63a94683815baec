// Bytes from outside through the road navigation mesh reader and its routes; the check aborts when a reader breaks a promise.
#include "platform/nav/NavMeshCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return CheckNavMeshBytes(data, size); }
