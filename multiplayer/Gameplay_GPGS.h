#pragma once

#include "platform/engine/Component.h"

class SceneObject;

// Room play inside a drive: the room's events and byte records. Its protocol comes with its own
// work; the drive start-up hands it the holder of the remote players' trucks.
class Gameplay_GPGS : public Component {
public:
    void SetupPlayers(SceneObject* mpPlayers);
};
