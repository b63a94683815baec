#pragma once

#include "platform/engine/Component.h"

// The main menu's server list.
class Multiplayer_Main : public Component {
public:
    void RefreshList();
};
