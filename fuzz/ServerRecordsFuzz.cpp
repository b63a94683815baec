// A game server's payloads through the server records' readers: the first byte picks the record,
// the rest is its payload. A reader must never read past the payload, and a record it accepts
// must read back from its own bytes.
#include "multiplayer/ChangeTruckMessage.h"
#include "multiplayer/ChatMessage.h"
#include "multiplayer/ServerInfo.h"
#include "multiplayer/SpawnMessage.h"
#include "multiplayer/StatsUpdateMessage.h"
#include "multiplayer/TimeWeatherMessage.h"
#include "multiplayer/TrailerHandlerMessage.h"
#include "multiplayer/TrailerMessage.h"
#include "multiplayer/TruckMessage.h"
#include "multiplayer/TruckStatsMessage.h"
#include "multiplayer/TruckTuningMessage.h"
#include "platform/net/NetReader.h"
#include "platform/net/NetWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

template <class Record> void CheckRecord(std::span<const uint8_t> payload)
{
    Record record;
    NetReader reader(payload);
    if (!record.Deserialize(reader)) return;
    std::vector<uint8_t> written;
    {
        NetWriter writer(written);
        record.Serialize(writer);
        if (writer.Failed()) return;  // a text too long to travel is refused, not written
    }
    Record again;
    NetReader rereader(written);
    if (!again.Deserialize(rereader)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::span<const uint8_t> payload(data + 1, size - 1);
    switch (data[0] % 11) {
    case 0: CheckRecord<SpawnMessage>(payload); break;
    case 1: CheckRecord<TruckMessage>(payload); break;
    case 2: CheckRecord<TruckStatsMessage>(payload); break;
    case 3: CheckRecord<TruckTuningMessage>(payload); break;
    case 4: CheckRecord<TrailerMessage>(payload); break;
    case 5: CheckRecord<TrailerHandlerMessage>(payload); break;
    case 6: CheckRecord<ChatMessage>(payload); break;
    case 7: CheckRecord<TimeWeatherMessage>(payload); break;
    case 8: CheckRecord<ChangeTruckMessage>(payload); break;
    case 9: CheckRecord<StatsUpdateMessage>(payload); break;
    default: CheckRecord<ServerInfo>(payload); break;
    }
    return 0;
}
