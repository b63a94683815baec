#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// A player took up a trailer (1) or lost it (-1).
class TrailerMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    int32_t spawn_destroy = 0;
    int32_t trailer_id = 0;
};
