#pragma once

#include "platform/math/Vector3.h"
#include "platform/net/MessageBase.h"

#include <cstdint>

// A truck's pose and speed, sent every frame.
class TruckMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    Vector3 position;
    Vector3 rotation;
    int32_t speed = 0;
};
