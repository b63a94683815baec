/*
 * Makes a Bullet hinge about the chosen axis and reads its angle back, with degrees on our side
 * and radians on Bullet's.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "platform/physics/RigidBody.h"
#include "platform/math/MathUtil.h"

#include <btBulletDynamicsCommon.h>

REGISTER_COMPONENT(HingeJoint, FIELD(connectedBody), FIELD(anchor), FIELD(connectedAnchor),
                   FIELD(autoConfigureConnectedAnchor), FIELD(enableCollision), FIELD(axis), FIELD(useLimits),
                   FIELD(minAngle), FIELD(maxAngle))

// Bullet's hinge turns about the frame's z axis.
Quaternion HingeJoint::FrameRotation() const { return Quaternion::FromToRotation(Vector3::forward, axis); }

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB)
{
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    // Limits are handed over as the constraint is made, in radians: the default -45 to 45 degrees
    // becomes about -0.785 to 0.785.
    if (useLimits) hinge->setLimit(minAngle * Math::Deg2Rad, maxAngle * Math::Deg2Rad);
    return hinge;
}

float HingeJoint::Angle() const
{
    // The static cast relies on MakeConstraint above making nothing but btHingeConstraint; a
    // different constraint type there must change this too.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? hinge->getHingeAngle() * Math::Rad2Deg : 0.0f;
}
