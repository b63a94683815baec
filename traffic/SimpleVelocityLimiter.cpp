/*
 * Each physics step sets the body's drag from its squared speed, then cuts the velocity if it is
 * over the limit. Speeds are compared as squares, so a root is taken only for a cut.
 */
#include "traffic/SimpleVelocityLimiter.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(SimpleVelocityLimiter, FIELD(dragStartVelocity), FIELD(dragMaxVelocity), FIELD(maxVelocity), FIELD(maxDrag),
                   FIELD(originalDrag), FIELD(rb))

void SimpleVelocityLimiter::OnCreate()
{
    rb = GetComponent<RigidBody>();
    if (rb) originalDrag = rb->drag;
    // The limits are squared in place, so this must run only once.
    dragStartVelocity *= dragStartVelocity;
    dragMaxVelocity *= dragMaxVelocity;
    maxVelocity *= maxVelocity;
}

float SimpleVelocityLimiter::DragAt(float sqrSpeed) const
{
    if (sqrSpeed <= dragStartVelocity) return originalDrag;
    // No ramp to rise along: the full drag as soon as the start speed is passed.
    if (dragMaxVelocity <= dragStartVelocity) return maxDrag;
    // With limits of 10 and 20 m/s, a speed of 15 gives (225 - 100) / (400 - 100), about 0.42 of
    // the way to `maxDrag`.
    const float t = std::clamp((sqrSpeed - dragStartVelocity) / (dragMaxVelocity - dragStartVelocity), 0.0f, 1.0f);
    return originalDrag + (maxDrag - originalDrag) * t;
}

void SimpleVelocityLimiter::OnPhysicsStep()
{
    if (!rb) return;
    const Vector3 velocity = rb->Velocity();
    const float sqrSpeed = velocity.SqrMagnitude();
    rb->drag = DragAt(sqrSpeed);
    // Scales the length and keeps the direction: a limit of 20 at speed 25 gives a factor of 0.8.
    if (sqrSpeed > maxVelocity) rb->SetVelocity(velocity * std::sqrt(maxVelocity / sqrSpeed));
}
