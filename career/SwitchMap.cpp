/*
 * Registers the map-edge switch point and its two fields by name.
 */
#include "career/SwitchMap.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(SwitchMap, FIELD(map_id), FIELD(enter_spawn_id))
