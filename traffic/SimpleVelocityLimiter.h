#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class RigidBody;

// Holds a body's speed down: its drag rises with the square of the speed from a start speed up
// to `maxDrag`, and above `maxVelocity` the speed is cut back to it.
class SimpleVelocityLimiter : public Component {
public:
    float dragStartVelocity = 0; // m/s; squared when created
    float dragMaxVelocity = 0;
    float maxVelocity = 0;
    float maxDrag = 1;
    float originalDrag = 0;
    Ref<RigidBody> rb;

    void OnCreate() override;
    void OnPhysicsStep() override;

    // The drag for a squared speed, from the squared limits.
    float DragAt(float sqrSpeed) const;
};
