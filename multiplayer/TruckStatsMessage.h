#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// A truck's horn and lights; -50 in a field leaves it as it was.
class TruckStatsMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    int32_t horn = 0;
    int32_t blinkers = 0;
    int32_t headlights = 0;
    int32_t stoplights = 0;
    int32_t rearlights = 0;
};
