/*
 * Registers the route settings as fields; the component has no behaviour.
 */
#include "traffic/Waypoint.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Waypoint, FIELD(closed), FIELD(max_cars), FIELD(Highway), FIELD(AllowTrucks))
