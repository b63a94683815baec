/*
 * Clamps both `x` and `y` to their own pairs of limits whenever `LimitYaw` is called.
 */
#include "truck/CamFront.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT_DERIVED(CamFront, VehicleOrbit, FIELD(xMinLimit), FIELD(xMaxLimit))

void CamFront::LimitYaw()
{
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
}
