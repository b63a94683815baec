/*
 * Registers the wet-lens settings as fields and disables the component at start.
 */
#include "traffic/ScreenWater.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(ScreenWater, FIELD(WetScreen), FIELD(WaterFlows), FIELD(WaterMask), FIELD(Speed), FIELD(Intens))

void ScreenWater::OnStart() { SetEnabled(false); }
