/*
 * Reaches the other side's object through its collider, giving null when the reference yields
 * none.
 */
#include "platform/physics/Contact.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"

SceneObject* Contact::Object() const
{
    Collider* other = collider.Get();
    return other ? &other->Owner() : nullptr;
}
