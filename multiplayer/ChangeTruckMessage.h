#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// A player changed to another truck.
class ChangeTruckMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    int32_t new_truck_id = 0;
};
