// Bytes from outside through the client networking's frames and records; the check aborts when a reader breaks a promise.
#include "platform/net/NetWireCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return CheckWireBytes(data, size); }
