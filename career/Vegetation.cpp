/*
 * Registers the tree marker and its two fields by name.
 */
#include "career/Vegetation.h"

#include "career/MainLoader.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Vegetation, FIELD(mainLoader), FIELD(doneOnce))
