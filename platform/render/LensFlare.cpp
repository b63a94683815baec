/*
 * Registers the flare as a component with three named fields.
 */
#include "platform/render/LensFlare.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(LensFlare, FIELD(brightness), FIELD(color), FIELD(fadeSpeed))
