#include "multiplayer/Multiplayer_Main.h"

#include "platform/engine/ComponentType.h"

void Multiplayer_Main::RefreshList() {} // Will ask the master server for the game servers.

REGISTER_COMPONENT(Multiplayer_Main)
