#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

// The main menu's room lobby.
class MainMenu_GPGS : public Component {
public:
    // The room job a joiner starts with, sent by the members already in the drive.
    static constexpr uint8_t msg_init = 50;

    bool connected_to_master = false;

    void Init();
    void GenerateRandomJobs();
    void ShowRooms();
    void JoinRandom();
    void CreateRoom();
    void RefreshRooms();
    void ConnectCustomRoom();
    void DisconnectLobby();
};
