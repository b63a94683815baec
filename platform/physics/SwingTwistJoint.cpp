#include "platform/physics/SwingTwistJoint.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "platform/physics/RigidBody.h"
#include "platform/math/MathUtil.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

REGISTER_COMPONENT(SwingTwistJoint, FIELD(connectedBody), FIELD(anchor), FIELD(connectedAnchor),
                   FIELD(autoConfigureConnectedAnchor), FIELD(enableCollision), FIELD(axis), FIELD(swingAxis),
                   FIELD(lowTwistLimit), FIELD(highTwistLimit), FIELD(swing1Limit), FIELD(swing2Limit))

namespace {
constexpr float MaximumSwing2 = 85.0f;
constexpr float MaximumAngle = 179.0f;
} // namespace

// Frame x is the twist axis, z the swing axis and y their normal. Bullet's XYZ angles put the
// middle (y) axis in the range that must stay under 90 degrees: swing-2, the hitch's pitch.
Quaternion SwingTwistJoint::FrameRotation() const
{
    Vector3 twist = axis.Normalized();
    if (twist == Vector3::zero) twist = Vector3::forward;
    Vector3 swing = Vector3::ProjectOnPlane(swingAxis, twist).Normalized();
    if (swing == Vector3::zero) swing = Vector3::Cross(twist, Vector3::right).Normalized();
    if (swing == Vector3::zero) swing = Vector3::Cross(twist, Vector3::up).Normalized();
    Vector3 normal = Vector3::Cross(swing, twist);
    return Quaternion::FromAxes(twist, normal, swing);
}

std::unique_ptr<btTypedConstraint> SwingTwistJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                   const btTransform& frameA, const btTransform& frameB)
{
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    for (int linear = 0; linear < 3; ++linear) joint->setLimit(linear, 0, 0);
    const float low = std::clamp(std::min(lowTwistLimit, highTwistLimit), -MaximumAngle, MaximumAngle);
    const float high = std::clamp(std::max(lowTwistLimit, highTwistLimit), -MaximumAngle, MaximumAngle);
    const float swing1 = std::clamp(swing1Limit, 0.0f, MaximumAngle);
    const float swing2 = std::clamp(swing2Limit, 0.0f, MaximumSwing2);
    joint->setLimit(3, low * Math::Deg2Rad, high * Math::Deg2Rad);
    joint->setLimit(4, -swing2 * Math::Deg2Rad, swing2 * Math::Deg2Rad);
    joint->setLimit(5, -swing1 * Math::Deg2Rad, swing1 * Math::Deg2Rad);
    // The hitch carries tonnes; Bullet's default softness lets it stretch by centimetres.
    for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    return joint;
}
