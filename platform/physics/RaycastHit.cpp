/*
 * Looks up the hit body through the collider, null once that is gone.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

RigidBody* RaycastHit::Body() const
{
    Collider* hit = collider.Get();
    return hit ? hit->AttachedBody() : nullptr;
}
