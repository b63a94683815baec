/*
 * Registers the component by name alone, as it has no fields.
 */
#include "traffic/EffectController.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(EffectController)
