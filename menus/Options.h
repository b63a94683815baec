#pragma once

#include "platform/engine/Component.h"

// The main menu's settings screen. The arrow operations take `right`: 1 for the right arrow,
// anything else for the left one.
class Options : public Component {
public:
    void ChangeSteering(int right);
    void ChangeMetrics(int right);
    void ChangeGear(int right);
    void ChangeGraphics(int right);
    void ChangeResolution(int right);
    void ChangeSpeedLimiter();
    void ChangeCameraMode();
    void ChangeShadows();
    void ChangeAntialiasing();
};
