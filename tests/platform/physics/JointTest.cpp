/*
 * Checks that joints hold bodies together, stop at their limits, and attach and release when they
 * should. The tests set up a joint on one body, optionally naming a connectedBody, then apply
 * velocity, torque or gravity step by step and measure the resulting pose. Anchors are given in
 * the joint owner's space, so expected world points come from adding them to the starting
 * positions.
 */
#include "PhysicsTestScene.h"

#include "platform/math/MathUtil.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/SwingTwistJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics_test;

namespace {

// Gives each test a new engine that outlives the references to bodies and joints held in the test
// body.
class JointTest : public ::testing::Test {
protected:
    Engine engine;
};

// The trailer's heading and pitch as the truck sees them, in degrees.
struct Relative {
    // Positive when the trailer's nose points to the truck's right.
    float yaw;
    // Positive when the trailer's nose points up, which is the case when its rear hangs down.
    float pitch;
};

// Turns the trailer's forward direction into the truck's own space and reads both angles from that
// one vector. Roll about the forward axis leaves the vector unchanged and so does not show.
Relative RelativeAngles(const SceneObject& truck, const SceneObject& trailer)
{
    Vector3 forward = truck.transform().Rotation().Inverse() * trailer.transform().Forward();
    // Rounding can push a unit vector's y slightly past 1, where asin gives NaN; the clamp
    // prevents that.
    return {std::atan2(forward.x, forward.z) * Math::Rad2Deg, std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * Math::Rad2Deg};
}

// Runs the hitch through hanging, pulling and turning, and records the worst gap and angles over
// all three, so a limit broken for a single step still fails.
TEST_F(JointTest, SwingTwistHitchPullsTrailerWithinItsLimits)
{
    // A truck driven by its velocities, as the vehicle layer drives it, held level and at its height.
    SceneObject& truck = MakeBox("Truck", {0, 3, 0}, {2, 2, 6}, true, 8000);
    auto& truckBody = *truck.GetComponent<RigidBody>();
    truckBody.useGravity = false;
    truckBody.angularDrag = 0;
    // Height, pitch and roll are frozen so the trailer's weight cannot tip or sink the truck. Yaw
    // stays free, as the turn needs it.
    truckBody.constraints =
        BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationZ;
    SceneObject& trailer = MakeBox("Trailer", {0, 3, -7.5f}, {2, 2, 8}, true, 3000);
    auto& hitch = trailer.AddComponent<SwingTwistJoint>();
    hitch.connectedBody = &truckBody;
    // The trailer's nose: -7.5 + 4 = -3.5 in world z, half a metre behind the truck's rear face at
    // -3. The same point in the truck's space is (0, 0, -3.5), which drive compares with it.
    hitch.anchor = {0, 0, 4};
    hitch.axis = Vector3::forward;
    hitch.swingAxis = Vector3::up;
    // With the swing axis up, this limit bounds the yaw and the next one the pitch, as the checks
    // at the end expect.
    hitch.swing1Limit = 30;
    hitch.swing2Limit = 15;
    hitch.lowTwistLimit = -5;
    hitch.highTwistLimit = 5;

    float worstGap = 0, worstYaw = 0, worstPitch = 0;
    auto drive = [&](int steps, float speed, float turnRate) {
        for (int step = 0; step < steps; ++step) {
            // Set again before each step, because the trailer's pull would otherwise change the
            // truck's speed and heading.
            truckBody.SetVelocity(truck.transform().Forward() * speed);
            truckBody.SetAngularVelocity({0, turnRate, 0});
            RunSteps(engine, 1);
            Vector3 hitchOnTruck = truck.transform().TransformPoint({0, 0, -3.5f});
            Vector3 hitchOnTrailer = trailer.transform().TransformPoint({0, 0, 4});
            worstGap = std::max(worstGap, Vector3::Distance(hitchOnTruck, hitchOnTrailer));
            Relative angles = RelativeAngles(truck, trailer);
            worstYaw = std::max(worstYaw, std::abs(angles.yaw));
            worstPitch = std::max(worstPitch, std::abs(angles.pitch));
        }
    };
    // Hanging from the hitch, the trailer's rear drops until the pitch limit holds it.
    drive(100, 0, 0);
    EXPECT_NEAR(RelativeAngles(truck, trailer).pitch, 15.0f, 2.0f);
    // Drive on at 10 m/s, then swing round a quarter turn: the trailer follows, held at the hitch.
    drive(100, 10, 0);
    EXPECT_NEAR(trailer.GetComponent<RigidBody>()->Velocity().z, 10.0f, 0.5f);
    // 75 steps of 0.02 s are 1.5 s, so 60 degrees a second makes the quarter turn.
    drive(75, 10, 90 * Math::Deg2Rad / 1.5f);
    EXPECT_LT(worstGap, 0.05f);
    // The limits of 30 and 15 degrees get a few degrees of slack, as a loaded joint may give a
    // little.
    EXPECT_LT(worstYaw, 33.0f);
    EXPECT_LT(worstPitch, 17.0f);
    EXPECT_GT(worstYaw, 5.0f); // the turn did swing it
}

// Limits of different size on each side show up a swapped or mirrored sign, which equal limits
// would hide.
TEST_F(JointTest, SwingTwistTwistLimitsAreAsymmetric)
{
    // Twisted either way about its axis, a body stops at the low or the high limit.
    for (float torque : {50.0f, -50.0f}) {
        // Made inside the loop, so each direction starts with an untwisted drum. The steps below
        // must run this engine, not the fixture's.
        Engine local;
        SceneObject& drum = MakeBox("Drum", {0, 0, 0}, {1, 1, 1}, true);
        auto& body = *drum.GetComponent<RigidBody>();
        body.useGravity = false;
        auto& joint = drum.AddComponent<SwingTwistJoint>();
        joint.axis = Vector3::forward;
        joint.lowTwistLimit = -10;
        joint.highTwistLimit = 30;
        for (int step = 0; step < 100; ++step) {
            // Applied anew before every step to keep the drum pressed against its limit.
            body.AddTorque({0, 0, torque});
            RunSteps(local, 1);
        }
        float twist;
        Vector3 axis;
        drum.transform().Rotation().ToAngleAxis(twist, axis);
        // An angle and axis can describe a negative twist as a positive angle about the reversed
        // axis: 10 degrees about -z becomes -10 here.
        twist *= Math::Sign(axis.z);
        EXPECT_NEAR(twist, torque > 0 ? 30.0f : -10.0f, 2.0f) << "torque " << torque;
    }
}

// The bar's centre is at z = 1 and its anchor at -1, so it hangs from the world point (0, 5, 0),
// which must stay put while the far end falls. No connectedBody is set.
TEST_F(JointTest, HingeSwingsToItsLimit)
{
    SceneObject& bar = MakeBox("Bar", {0, 5, 1}, {0.2f, 0.2f, 2}, true);
    auto& hinge = bar.AddComponent<HingeJoint>();
    hinge.anchor = {0, 0, -1};
    hinge.axis = Vector3::right;
    hinge.useLimits = true;
    hinge.minAngle = -10;
    hinge.maxAngle = 20;
    engine.RunFor(3.0f);
    // Falling turns it about +x by our left-hand rule: a positive angle.
    EXPECT_NEAR(hinge.Angle(), 20.0f, 1.5f);
    // An independent check of the angle from the pose itself: 20 degrees down gives a forward y of
    // about -0.34.
    EXPECT_NEAR(bar.transform().Forward().y, -std::sin(20.0f * Math::Deg2Rad), 0.03f);
    EXPECT_NEAR(Vector3::Distance(bar.transform().TransformPoint({0, 0, -1}), {0, 5, 0}), 0.0f, 0.01f);
}

// The load's underside at 0.5 lies inside the carrier, whose top is at 1, so a collision between
// them would push the two apart.
TEST_F(JointTest, FixedJointCarriesItsBodyWithoutTheirCollision)
{
    SceneObject& carrier = MakeBox("Carrier", {0, 0, 0}, {2, 2, 2}, true, 50);
    auto& carrierBody = *carrier.GetComponent<RigidBody>();
    carrierBody.useGravity = false;
    // Overlapping the carrier: only the joint's dropped collision keeps them calm.
    SceneObject& load = MakeBox("Load", {0, 1.5f, 0}, {2, 2, 2}, true);
    load.AddComponent<FixedJoint>().connectedBody = &carrierBody;
    for (int step = 0; step < 100; ++step) {
        // Over 2 s this moves the carrier about 5 m along world x and turns it about 57 degrees.
        // The offset is therefore measured in the carrier's own space, where it should not change.
        carrierBody.SetVelocity({2.5f, 0, 0});
        carrierBody.SetAngularVelocity({0, 0.5f, 0});
        RunSteps(engine, 1);
    }
    EXPECT_GT(carrier.transform().Position().x, 4.0f);
    Vector3 offset = carrier.transform().InverseTransformPoint(load.transform().Position());
    EXPECT_NEAR(Vector3::Distance(offset, {0, 1.5f, 0}), 0.0f, 0.02f);
    EXPECT_NEAR(Quaternion::Angle(carrier.transform().Rotation(), load.transform().Rotation()), 0.0f, 1.0f);
}

TEST_F(JointTest, DestroyedJointLetsGo)
{
    SceneObject& hook = MakeBox("Hook", {0, 10, 0}, {0.5f, 0.5f, 0.5f}, true);
    // Kinematic, so the hook stays up and the joint alone has to carry the crate.
    hook.GetComponent<RigidBody>()->isKinematic = true;
    SceneObject& crate = MakeBox("Crate", {0, 8, 0}, {1, 1, 1}, true);
    auto& joint = crate.AddComponent<FixedJoint>();
    joint.connectedBody = hook.GetComponent<RigidBody>();
    RunSteps(engine, 20);
    EXPECT_TRUE(joint.IsHolding());
    EXPECT_NEAR(crate.transform().Position().y, 8.0f, 0.02f);
    Destroy(&joint);
    // 0.6 s of free fall is about 1.8 m, from 8 to near 6.2. The joint reference is not used again
    // after Destroy.
    RunSteps(engine, 30);
    EXPECT_LT(crate.transform().Position().y, 7.0f);
}

// A joint whose connected body is disabled does not hold yet; it attaches in the step after that
// body is enabled, with no further call on the joint.
TEST_F(JointTest, JointWaitsForItsConnectedBody)
{
    SceneObject& hook = MakeBox("Hook", {0, 10, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto& hookBody = *hook.GetComponent<RigidBody>();
    hookBody.isKinematic = true;
    hookBody.SetEnabled(false);
    SceneObject& crate = MakeBox("Crate", {0, 8, 0}, {1, 1, 1}, true);
    // Keeps the crate at 8 while nothing holds it. The connected anchor is taken from the poses,
    // so a falling crate would change it: 8 - 10 = -2 in the hook's space.
    crate.GetComponent<RigidBody>()->useGravity = false;
    auto& joint = crate.AddComponent<FixedJoint>();
    joint.connectedBody = &hookBody;
    RunSteps(engine, 2);
    EXPECT_FALSE(joint.IsHolding());
    hookBody.SetEnabled(true);
    RunSteps(engine, 1);
    EXPECT_TRUE(joint.IsHolding());
    EXPECT_EQ(joint.connectedAnchor, Vector3(0, -2, 0));
}

} // namespace
