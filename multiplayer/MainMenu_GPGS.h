#pragma once

#include "platform/engine/Component.h"

// The main menu's room lobby.
class MainMenu_GPGS : public Component {
public:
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
