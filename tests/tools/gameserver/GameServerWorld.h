#pragma once

// The game server as a real process with players of the client networking, all pumped from
// the test's thread.

#include "multiplayer/ServerMessageTypes.h"
#include "platform/net/IntegerMessage.h"
#include "tests/support/ServerPlayClients.h"
#include "tests/support/ServerProcess.h"

#include <string>
#include <vector>

using Types = ServerMessageTypes;

// Every type a game server may send, and the local notifications.
inline const std::vector<uint16_t> EveryType = {
    NetFrame::Connected,      NetFrame::Disconnected,   NetFrame::Error,         Types::msg_spawn,
    Types::msg_truck,         Types::msg_ready,         Types::msg_truck_stats,  Types::msg_player_disconnected,
    Types::msg_truck_tuning,  Types::msg_trailer,       Types::msg_trailer_handler, Types::msg_chat,
    Types::msg_timeweather,   Types::msg_changetruck,   Types::msg_statsupdate,  Types::msg_network_id,
    Types::msg_servers_list,
};

// A still world by default: no clock, no weather changes, so no 57 comes but the first.
inline const std::vector<std::string> StillWorld = {"--clock-rate", "0", "--weather-interval", "0", "--start-hour", "14"};

class GameServerWorld : public ServerPlayWorld {
public:
    explicit GameServerWorld(std::vector<std::string> arguments = StillWorld) : server(GAMESERVER_EXECUTABLE, std::move(arguments)) {}

    // A player connected and given its network id, or none.
    ServerPlayClient* Join()
    {
        ServerPlayClient* player = Connect(server.Port(), EveryType);
        if (!player) return nullptr;
        if (!PumpUntil([&] { return player->Count(Types::msg_network_id) == 1; })) return nullptr;
        return player;
    }

    static uint32_t NetworkId(const ServerPlayClient& player)
    {
        IntegerMessage id;
        return player.Read(Types::msg_network_id, 0, id) ? id.value : 0;
    }

    ServerProcess server;
};
