#include "multiplayer/TrailerMultiplayer.h"

#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/ComponentType.h"

// Will pin itself to the truck's hitch and turn toward syncRotation every late step.
REGISTER_COMPONENT(TrailerMultiplayer, FIELD(veh_mp))
