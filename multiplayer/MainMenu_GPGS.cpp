#include "multiplayer/MainMenu_GPGS.h"

#include "platform/engine/ComponentType.h"

void MainMenu_GPGS::Init() {}               // Will connect to the room service.
void MainMenu_GPGS::GenerateRandomJobs() {} // Will fill the host's job list.
void MainMenu_GPGS::ShowRooms() {}          // Will list the open rooms.
void MainMenu_GPGS::JoinRandom() {}         // Will join any open room.
void MainMenu_GPGS::CreateRoom() {}         // Will open a room as its host.
void MainMenu_GPGS::RefreshRooms() {}       // Will ask for the room list again.
void MainMenu_GPGS::ConnectCustomRoom() {}  // Will join the room named in the field.
void MainMenu_GPGS::DisconnectLobby() {}    // Will leave the room service.

REGISTER_COMPONENT(MainMenu_GPGS)
