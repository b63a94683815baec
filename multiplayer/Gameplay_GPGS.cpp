#include "multiplayer/Gameplay_GPGS.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Gameplay_GPGS)

void Gameplay_GPGS::SetupPlayers(SceneObject* /*mpPlayers*/)
{
    // Will make one remote truck slot under mpPlayers per participant of the room.
}

void Gameplay_GPGS::SendVehicleTuning(int /*antenna*/, int /*beacon*/, int /*bullbar*/, int /*exhaust*/,
                                      int /*grillleds*/, int /*toprollbar*/, int /*framecover*/, int /*wheelsF*/,
                                      int /*wheelsR*/, int /*paint*/, const std::string& /*nameplate*/)
{
    // Will send the truck's tuning record to the room.
}
