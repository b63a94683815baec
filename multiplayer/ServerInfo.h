#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// One game server of the master server's list. The address comes in the IPv4-mapped
// IPv6 form, whose 7-character prefix the reader drops.
class ServerInfo : public MessageBase {
public:
    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    std::string ip;
    int32_t port = 0;
    std::string name;
    int32_t curr_players = 0;
    int32_t max_players = 0;
};
