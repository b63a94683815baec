#include "multiplayer/Gameplay_GPGS.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Gameplay_GPGS)

void Gameplay_GPGS::SetupPlayers(SceneObject* /*mpPlayers*/)
{
    // Will make one remote truck slot under mpPlayers per participant of the room.
}
