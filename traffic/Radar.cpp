/*
 * Registers the zone's limit; at 90, Catches answers true above 93.
 */
#include "traffic/Radar.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Radar, FIELD(speed_limit))
