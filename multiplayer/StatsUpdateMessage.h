#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// A player's experience and money after a change.
class StatsUpdateMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    int32_t xp = 0;
    int32_t money = 0;
    std::string fb_id;
};
