#pragma once

#include "platform/math/Vector3.h"
#include "platform/net/MessageBase.h"

#include <cstdint>

// A coupled trailer's pose, sent every frame it is coupled.
class TrailerHandlerMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    Vector3 position;
    Vector3 rotation;
};
