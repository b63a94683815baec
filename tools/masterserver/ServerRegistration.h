#pragma once

#include "platform/net/MessageBase.h"

#include <cstdint>
#include <string>

// What a game server tells the master server about itself: sent once it connects and again
// whenever its player count changes, each time whole. Only the two servers speak it; no game
// client ever sees it. The address is not in it: the master lists the one the game server's
// connection came from.
class ServerRegistration : public MessageBase {
public:
    static constexpr uint16_t msg_register_server = 600;

    void Serialize(NetWriter& writer) const override;
    bool Deserialize(NetReader& reader) override;

    std::string name;
    int32_t port = 0;
    int32_t max_players = 0;
    int32_t curr_players = 0;
};
