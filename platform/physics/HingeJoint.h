#pragma once

#include "platform/physics/Joint.h"

// Turns about one axis through the anchor; optionally limited.
class HingeJoint : public Joint {
public:
    Vector3 axis = Vector3::right; // in this object's frame
    bool useLimits = false;
    float minAngle = -45.0f; // degrees, of this body relative to the connected one
    float maxAngle = 45.0f;

    // Degrees from the rest pose; 0 while not holding.
    float Angle() const;

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
    Quaternion FrameRotation() const override;
};
