#pragma once

#include "truck/VehicleOrbit.h"

// The orbit around the truck's front (camera mode 3): closer in, and swung at most 40 degrees to
// either side of the front anchor's heading.
class CamFront : public VehicleOrbit {
public:
    float xMinLimit = -40;
    float xMaxLimit = 40;

    CamFront() { distance = 5; }

protected:
    void LimitYaw() override;
};
