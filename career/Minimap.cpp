#include "career/Minimap.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Minimap, FIELD(gps_truck))

void Minimap::ChangeZoom()
{
    // Will step the minimap camera to its next zoom level.
}
