// A peer's room event payloads through the record readers: the first byte picks the record, the
// rest is its payload. A reader must never read past the payload, and a record it accepts must
// come back whole from its own bytes.
#include "multiplayer/RoomEventRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

template <uint8_t Code> void CheckRecord(std::span<const uint8_t> payload)
{
    using Record = typename RoomEventRecord<Code>::Record;
    const auto record = Record::Deserialize(payload);
    if (!record) return;
    const std::vector<uint8_t> written = record->Serialize();
    if (written.empty()) return;  // a text too long to travel is refused, not written
    if (!Record::Deserialize(written)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::span<const uint8_t> payload(data + 1, size - 1);
    switch (data[0] % 9) {
    case 0: CheckRecord<50>(payload); break;
    case 1: CheckRecord<51>(payload); break;
    case 2: CheckRecord<52>(payload); break;
    case 3: CheckRecord<53>(payload); break;
    case 4: CheckRecord<54>(payload); break;
    case 5: CheckRecord<55>(payload); break;
    case 6: CheckRecord<56>(payload); break;
    case 7: CheckRecord<57>(payload); break;
    default: CheckRecord<100>(payload); break;
    }
    return 0;
}
