#pragma once

#include "platform/engine/Component.h"

#include <string>

class SceneObject;

// Room play inside a drive: the room's events and byte records. Its protocol comes with its own
// work; the drive start-up hands it the holder of the remote players' trucks.
class Gameplay_GPGS : public Component {
public:
    void SetupPlayers(SceneObject* mpPlayers);
    // Tells the room how this player's truck is dressed.
    void SendVehicleTuning(int antenna, int beacon, int bullbar, int exhaust, int grillleds, int toprollbar,
                           int framecover, int wheelsF, int wheelsR, int paint, const std::string& nameplate);
};
