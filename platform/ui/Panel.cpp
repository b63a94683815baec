/*
 * Registers Panel as a component derived from Widget.
 */
#include "platform/ui/Panel.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT_DERIVED(ui::Panel, ui::Widget)
