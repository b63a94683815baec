/*
 * Registers the map descriptor's fields so that content can fill them.
 */
#include "career/Map.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(Map, FIELD(id), FIELD(init_spawn), FIELD(enter_spawn_points), FIELD(waypoints))
