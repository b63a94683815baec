#include "career/Minimap.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Minimap, FIELD(gps_truck))
