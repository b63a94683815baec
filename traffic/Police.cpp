#include "traffic/Police.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Police)

void Police::MoveToVehicle(Transform& /*checkPoint*/)
{
    // Will walk the officer to the truck's check point.
}

void Police::SetRagdoll(bool /*on*/)
{
    // Will make the officer's bodies fall freely (on) or follow his animation (off).
}
