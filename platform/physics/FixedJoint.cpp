#include "platform/physics/FixedJoint.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

REGISTER_COMPONENT(FixedJoint, FIELD(connectedBody), FIELD(anchor), FIELD(connectedAnchor),
                   FIELD(autoConfigureConnectedAnchor), FIELD(enableCollision))

std::unique_ptr<btTypedConstraint> FixedJoint::MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB)
{
    auto joint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
    // Bullet's default lets a held load sag centimetres under gravity; hold it firmly.
    for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    return joint;
}
