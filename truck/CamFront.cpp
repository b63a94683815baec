#include "truck/CamFront.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT_DERIVED(CamFront, OrbitRig, FIELD(xMinLimit), FIELD(xMaxLimit))

void CamFront::LimitYaw()
{
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
}
