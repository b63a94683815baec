/*
 * Registers the route point component with its one field, Highway.
 */
#include "traffic/CurrentWaypoint.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(CurrentWaypoint, FIELD(Highway))
