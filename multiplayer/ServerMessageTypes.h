#pragma once

#include <cstdint>

// The message types of server play, shared by the server list (Multiplayer_Main), the drive on
// a server (Multiplayer_Gameplay) and the servers beside the game. 32 to 34 are the client
// networking's own notifications (NetFrame::Connected, Disconnected, Error) and never travel.
struct ServerMessageTypes {
    static constexpr uint16_t msg_spawn = 48;               // SpawnMessage
    static constexpr uint16_t msg_truck = 49;               // TruckMessage
    static constexpr uint16_t msg_ready = 50;               // IntegerMessage, value 1
    static constexpr uint16_t msg_truck_stats = 51;         // TruckStatsMessage
    static constexpr uint16_t msg_player_disconnected = 52; // IntegerMessage, the leaving player's network id
    static constexpr uint16_t msg_truck_tuning = 53;        // TruckTuningMessage
    static constexpr uint16_t msg_trailer = 54;             // TrailerMessage
    static constexpr uint16_t msg_trailer_handler = 55;     // TrailerHandlerMessage
    static constexpr uint16_t msg_chat = 56;                // ChatMessage
    static constexpr uint16_t msg_timeweather = 57;         // TimeWeatherMessage
    static constexpr uint16_t msg_changetruck = 58;         // ChangeTruckMessage
    static constexpr uint16_t msg_statsupdate = 59;         // StatsUpdateMessage
    static constexpr uint16_t msg_network_id = 147;         // IntegerMessage, the client's network id
    // To the master an IntegerMessage of value 1; back from it one ServerInfo per game server.
    static constexpr uint16_t msg_servers_list = 548;
};
