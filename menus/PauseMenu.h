#pragma once

#include "platform/engine/Component.h"

// The pause and garage menu. Its panels, the truck browsing and the tuning come with their own
// work; the drive start-up tells it which truck the garage shows first.
class PauseMenu : public Component {
public:
    int currVehicle = 0; // the truck id on the garage model, 0..40
};
