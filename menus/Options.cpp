#include "menus/Options.h"

#include "platform/engine/ComponentType.h"

void Options::ChangeSteering(int) {}   // Will step the stored driving mode.
void Options::ChangeMetrics(int) {}    // Will toggle the speed unit.
void Options::ChangeGear(int) {}       // Will toggle the gearbox.
void Options::ChangeGraphics(int) {}   // Will step the quality tier.
void Options::ChangeResolution(int) {} // Will step the gameplay resolution.
void Options::ChangeSpeedLimiter() {}  // Will toggle the speed limiter.
void Options::ChangeCameraMode() {}    // Will toggle the simple camera.
void Options::ChangeShadows() {}       // Will toggle high shadows.
void Options::ChangeAntialiasing() {}  // Will toggle antialiasing.

REGISTER_COMPONENT(Options)
