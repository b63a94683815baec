#pragma once

#include "platform/math/Vector3.h"
#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// The start of a player's drive on a game server: who, in which truck, where, and how far along.
class SpawnMessage : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    uint32_t conn_id = 0;
    uint32_t truck_id = 0;
    std::string username;
    Vector3 position;
    int32_t trailer_id = 0;
    int32_t xp = 0;
    int32_t money = 0;
    std::string fb_id;
};
