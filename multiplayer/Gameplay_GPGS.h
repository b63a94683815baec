#pragma once

#include "platform/engine/Component.h"

#include <cstdint>
#include <string>

class SceneObject;

// Room play inside a drive: the room's events and byte records. Its protocol comes with its own
// work; the drive start-up hands it the holder of the remote players' trucks.
class Gameplay_GPGS : public Component {
public:
    // The room's event codes; each names the record that travels under it (RoomEventRecord).
    static constexpr uint8_t msg_init = 50;
    static constexpr uint8_t msg_spawn = 51;
    static constexpr uint8_t msg_vehicle = 52;
    static constexpr uint8_t msg_stats = 53;
    static constexpr uint8_t msg_trailer = 54;
    static constexpr uint8_t msg_tuning = 55;
    static constexpr uint8_t msg_nextjob = 56;
    static constexpr uint8_t msg_changetrailer = 57;
    static constexpr uint8_t msg_requestspawn = 58;
    static constexpr uint8_t msg_chat = 100;

    void SetupPlayers(SceneObject* mpPlayers);
    // Tells the room how this player's truck is dressed.
    void SendVehicleTuning(int antenna, int beacon, int bullbar, int exhaust, int grillleds, int toprollbar,
                           int framecover, int wheelsF, int wheelsR, int paint, const std::string& nameplate);
};
