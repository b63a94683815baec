#pragma once

#include "platform/physics/Joint.h"

// Holds the two bodies in the pose they had when it took hold.
class FixedJoint : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override;
};
