/*
 * Hands a kinematic body over to physics when an object on the knocking layer touches it.
 */
#include "traffic/FallingObject.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"

REGISTER_COMPONENT(FallingObject, FIELD(rigidbody))

void FallingObject::OnCreate() { rigidbody = GetComponent<RigidBody>(); }

void FallingObject::OnContactEnter(const Contact& contact)
{
    const SceneObject* other = contact.Object();
    if (!rigidbody || !other || other->layer != KnockingLayer) return;
    rigidbody->isKinematic = false;
    // A sleeping body would stay where it is until something woke it.
    rigidbody->WakeUp();
}
