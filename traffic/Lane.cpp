/*
 * Registers the lane component with its one field, occupied.
 */
#include "traffic/Lane.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Lane, FIELD(occupied))
