/*
 * Registers the orbit component, whose behaviour comes entirely from VehicleOrbit.
 */
#include "truck/CamTouchExt.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT_DERIVED(CamTouchExt, VehicleOrbit)
