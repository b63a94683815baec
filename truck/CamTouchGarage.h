#pragma once

#include "truck/OrbitRig.h"

// The garage's orbit around the showroom truck while the drive is paused: turned by a one-finger
// drag unless a pause-menu button is held; no pinch, no double tap, no band and no shake.
class CamTouchGarage : public OrbitRig {
public:
    float last_update_touched = -10; // frame-clock time of the last touch

    CamTouchGarage();

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
};
