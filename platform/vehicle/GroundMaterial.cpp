/*
 * Registers the ground marker with its one field, the name.
 */
#include "platform/vehicle/GroundMaterial.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(GroundMaterial, FIELD(material))
