#pragma once

#include "truck/VehicleOrbit.h"

// The orbit around the truck (camera mode 0): all the way round it.
class CamTouchExt : public VehicleOrbit {};
