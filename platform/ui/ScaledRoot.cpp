/*
 * Registers ScaledRoot as a Panel with two reference size fields.
 */
#include "platform/ui/ScaledRoot.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT_DERIVED(ui::ScaledRoot, ui::Panel, FIELD(referenceHeight), FIELD(referenceWidth))
