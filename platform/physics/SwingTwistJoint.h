#pragma once

#include "platform/physics/Joint.h"

// A ball joint with limits: it twists about axis and swings about swingAxis (swing-1) and about
// their common normal (swing-2). Made for a trailer on its hitch: axis along the drawbar, swing
// axis up. Angles in degrees; swing-2 stays below 85 degrees, where the limit frame degenerates.
class SwingTwistJoint : public Joint {
public:
    Vector3 axis = Vector3::forward; // in this object's frame
    Vector3 swingAxis = Vector3::up;
    float lowTwistLimit = -20.0f; // of this body relative to the connected one, about axis
    float highTwistLimit = 20.0f;
    float swing1Limit = 40.0f; // either way about swingAxis
    float swing2Limit = 40.0f; // either way about axis x swingAxis

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
    Quaternion FrameRotation() const override;
};
