#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>

// The built-in integer record: one packed unsigned value.
class IntegerMessage : public MessageBase {
public:
    IntegerMessage() = default;
    explicit IntegerMessage(uint32_t value) : value(value) {}

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t value = 0;
};
