#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// The world's time of day and weather, as the game server keeps them.
class TimeWeatherMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    int32_t hours = 0;
    int32_t mins = 0;
    int32_t weather = 0;
};
