/*
 * Lets other code refresh the price text, which the base class keeps protected.
 */
#include "menus/TuningPartFlag.h"

#include "platform/engine/ComponentType.h"
#include "platform/ui/Picture.h"

REGISTER_COMPONENT_DERIVED(TuningPartFlag, TuningPart, FIELD(flag_texture))

void TuningPartFlag::UpdateValue() { ShowPrice(); }
