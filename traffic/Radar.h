#pragma once

#include "platform/engine/Component.h"

// A speed camera's zone. It fines only a little above its limit, so a truck held at the limit
// by its own speedometer is never caught.
class Radar : public Component {
public:
    static constexpr float Tolerance = 3;

    int speed_limit = 90; // km/h

    bool Catches(float kmh) const { return kmh > static_cast<float>(speed_limit) + Tolerance; }
};
