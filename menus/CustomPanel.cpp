#include "menus/CustomPanel.h"

#include "platform/engine/ComponentType.h"
#include "platform/ui/Panel.h"

void CustomPanel::Initiate() {} // Will close the panel at once.
void CustomPanel::Open() {}     // Will start the opening animation.
void CustomPanel::Close() {}    // Will start the closing animation.

REGISTER_COMPONENT(CustomPanel, FIELD(anim_speed))
