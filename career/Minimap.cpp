#include "career/Minimap.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Minimap, FIELD(gps_truck))

void Minimap::NewDestination(Vector3 /*minimapTarget*/, Vector3 /*unloadPoint*/, bool /*pauseMap*/)
{
    // Will find the road route to the destination and draw it on the minimap.
}

void Minimap::DestroyLine()
{
    // Will remove the drawn route.
}

void Minimap::SetTrailerPickupPos(float /*x*/, float /*y*/, float /*z*/)
{
    // Will move the pick-up mark to the trailer.
}

void Minimap::ChangeZoom()
{
    // Will step the minimap camera to its next zoom level.
}
