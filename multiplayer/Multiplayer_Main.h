#pragma once

#include "platform/engine/Component.h"
#include "platform/net/NetClient.h"

// The main menu's server list.
class Multiplayer_Main : public Component {
public:
    void RefreshList();

    int network_id = 0;
    NetClient myClient; // the game client, which server play takes over in the drive
};
