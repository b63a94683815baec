#include "truck/Mirror.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Mirror)

void Mirror::SwitchMirrors(bool /*on*/)
{
    // Will show the cab view's picture on the surface when on, the outside views' otherwise.
}
