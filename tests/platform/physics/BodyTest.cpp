/*
 * Checks how rigid bodies simulated by Bullet move, collide, take forces and keep their collision
 * shapes. A test builds scene objects, steps an engine and reads the outcome from the transform,
 * the RigidBody or a raycast, so both the simulation and its copy back into the scene are covered.
 * The expected numbers are worked out by hand for a fixed step of 0.02 s, and a different step
 * length would break many of them. Where the exact number of steps matters the tests use RunSteps;
 * where a body only has to settle or stay put, they run whole seconds or frames.
 */
#include "PhysicsTestScene.h"

#include "platform/engine/Clock.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace physics_test;

namespace {

// Googletest builds the fixture anew for each test, so the engine is alive before the test body
// creates its objects and no test inherits another's engine.
class BodyTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(BodyTest, FallsFreelyAsGravityPredicts)
{
    SceneObject& box = MakeBox("Box", {0, 100, 0}, {1, 1, 1}, true);
    RunSteps(engine, 50);
    // Semi-implicit Euler: after n steps the body has fallen g dt^2 n (n + 1) / 2.
    const float expectedDrop = 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // The drop is 9.81 * 0.0004 * 1275, about 5.003. The textbook g t^2 / 2 gives 4.905, which the
    // tolerance of 0.01 rejects, so this pins the integration order as well as gravity.
    EXPECT_NEAR(box.transform().Position().y, 100 - expectedDrop, 0.01f);
    EXPECT_NEAR(box.GetComponent<RigidBody>()->Velocity().y, -9.81f, 0.01f);
}

TEST_F(BodyTest, ComesToRestOnMeshGround)
{
    MakeGroundTile({0, 0, 0}, 40);
    SceneObject& box = MakeBox("Box", {0, 3, 0}, {1, 1, 1}, true);
    SceneObject& ball = MakeBall("Ball", {3, 2, 0}, 0.5f, true);
    // The box needs about 0.7 s to fall its 2.5 units; the rest of the time is for bounces and
    // sliding to die out.
    engine.RunFor(4.0f);
    // Half the box's height, and below it the ball's radius, above ground at y = 0. The tolerance
    // leaves room for the solver's contact slop.
    EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(box.GetComponent<RigidBody>()->Velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(box.transform().Position().x, 0.0f, 0.01f);
}

TEST_F(BodyTest, CapsulesRestOnTheirLengthOrTheirEnd)
{
    MakeGroundTile({0, 0, 0}, 40);
    SceneObject& standing = SceneObject::Create("Standing");
    standing.transform().SetPosition({-3, 1.1f, 0});
    auto& upright = standing.AddComponent<CapsuleCollider>();
    upright.height = 2;
    upright.radius = 0.3f;
    // Without the lock a capsule balanced on its round end could topple, and the height check
    // would measure the wrong pose.
    standing.AddComponent<RigidBody>().constraints = BodyConstraints::FreezeRotation;
    SceneObject& lying = SceneObject::Create("Lying");
    lying.transform().SetPosition({3, 0.6f, 0});
    auto& flat = lying.AddComponent<CapsuleCollider>();
    flat.height = 2;
    flat.radius = 0.3f;
    flat.direction = CapsuleCollider::Direction::Z;
    lying.AddComponent<RigidBody>();
    engine.RunFor(2.0f);
    // The height of 2 includes both round ends, so the centre rests at 1. Were it the straight
    // part alone, the centre would rest at 1.3.
    EXPECT_NEAR(standing.transform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(lying.transform().Position().y, 0.3f, 0.02f);
    // Shot along the axis of the lying capsule, at the height of its radius, to meet the very tip
    // of the end cap.
    auto side = Physics::Raycast({3, 0.3f, -5}, Vector3::forward);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.z, -1.0f, 0.02f); // the rounded end, a height's half from the centre
}

TEST_F(BodyTest, NothingMovesWhileTimeStandsStill)
{
    SceneObject& box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, true);
    Clock::SetScale(0);
    engine.RunFrames(30);
    // Compared exactly: even one step of gravity would move the box.
    EXPECT_EQ(box.transform().Position().y, 10.0f);
    Clock::SetScale(1);
    engine.RunFrames(30);
    EXPECT_LT(box.transform().Position().y, 10.0f);
}

struct ForceCase {
    ForceMode mode;
    float expectedVelocity; // after one step, for 10 units on a 2 kg body

    // Googletest finds this by argument lookup and prints the mode instead of the raw bytes of the
    // struct.
    friend void PrintTo(const ForceCase& c, std::ostream* out) { *out << "mode " << static_cast<int>(c.mode); }
};

// Takes the engine from BodyTest and adds the parameter, so the table below runs on the same
// fixture.
class ForceModes : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirOwnRule)
{
    SceneObject& box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, true, 2.0f);
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    body.AddForce({10, 0, 0}, GetParam().mode);
    // Force and Acceleration act over time and need a step of known length; the other two modes
    // change the velocity whatever the step.
    RunSteps(engine, 1);
    EXPECT_NEAR(body.Velocity().x, GetParam().expectedVelocity, 1e-4f);
}

// For 10 units on 2 kg the four rows come to 0.1, 0.2, 5 and 10. No two are equal, so mixing up
// any two modes fails.
INSTANTIATE_TEST_SUITE_P(Body, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

// The near box is 3 from the blast with radius 6, so it gets 10 * (1 - 3/6) = 5. Distance counts
// to the centre: measured to the near face at 2.5 it would be about 5.8. The far box, at 7, is out
// of reach and must stay exactly still.
TEST_F(BodyTest, ExplosionPushesAwayWithLinearFalloff)
{
    SceneObject& near = MakeBox("Near", {3, 0, 0}, {1, 1, 1}, true);
    SceneObject& far = MakeBox("Far", {0, 0, 7}, {1, 1, 1}, true);
    for (SceneObject* object : {&near, &far}) {
        auto& body = *object->GetComponent<RigidBody>();
        body.useGravity = false;
        body.AddExplosionForce(10, Vector3::zero, 6, 0, ForceMode::Impulse);
    }
    EXPECT_NEAR(near.GetComponent<RigidBody>()->Velocity().x, 5.0f, 1e-4f);
    EXPECT_EQ(far.GetComponent<RigidBody>()->Velocity(), Vector3::zero);

    // Lowering the centre lifts what it pushes.
    auto& body = *near.GetComponent<RigidBody>();
    // Clears the first push, which would otherwise satisfy the check on x by itself.
    body.SetVelocity(Vector3::zero);
    // A radius of 0 must not mean out of reach. With the centre lowered by 3 the push runs from
    // (0, -3, 0) to (3, 0, 0), equally along x and y.
    body.AddExplosionForce(10, Vector3::zero, 0, 3, ForceMode::VelocityChange);
    EXPECT_GT(body.Velocity().y, 0.5f);
    EXPECT_GT(body.Velocity().x, 0.5f);
}

TEST_F(BodyTest, DragSlowsByItsFractionPerSecond)
{
    SceneObject& box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, true);
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    body.drag = 1.0f;
    body.SetVelocity({10, 0, 0});
    RunSteps(engine, 50);
    // Each step keeps 1 - 1.0 * 0.02 = 0.98 of the speed, leaving about 3.64 after 50 steps.
    // Exponential decay would leave 3.68, which is outside the tolerance.
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::pow(0.98f, 50.0f), 0.01f);
}

TEST_F(BodyTest, FrozenAxesHoldAgainstGravityAndTorque)
{
    SceneObject& box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, true);
    auto& body = *box.GetComponent<RigidBody>();
    body.constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
    RunSteps(engine, 1);
    // Strikes the middle of the top right edge, half a unit off centre in x and y, so the impulse
    // would spin the box if rotation were free.
    body.AddForceAt({0, 0, 100}, {0.5f, 5.5f, 0}, ForceMode::Impulse);
    RunSteps(engine, 20);
    EXPECT_NEAR(box.transform().Position().y, 5.0f, 1e-4f);
    // The z axis is not frozen and must still take the push.
    EXPECT_GT(box.transform().Position().z, 1.0f);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 1e-4f);
    EXPECT_TRUE(Quaternion::Approximately(box.transform().Rotation(), Quaternion::Identity(), 0.01f));
}

TEST_F(BodyTest, KinematicFlagSwitchesAtRunTime)
{
    SceneObject& box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, true);
    auto& body = *box.GetComponent<RigidBody>();
    body.isKinematic = true;
    RunSteps(engine, 25);
    // Exact, because a kinematic body must not feel gravity at all.
    EXPECT_EQ(box.transform().Position().y, 10.0f);
    body.isKinematic = false;
    RunSteps(engine, 25);
    // Half a second of free fall drops the box by about 1.28, to roughly 8.72.
    EXPECT_LT(box.transform().Position().y, 9.0f);
}

TEST_F(BodyTest, VelocitiesReadBackAsSetBetweenSteps)
{
    SceneObject& box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, true);
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    // Spin must last the whole second undiminished for the angle check at the end to hold.
    body.angularDrag = 0;
    body.SetVelocity({1, 2, 3});
    body.SetAngularVelocity({0, 1.5f, 0});
    // Read before any step has run, so the value set must come back at once and unrounded.
    EXPECT_EQ(body.Velocity(), Vector3(1, 2, 3));
    RunSteps(engine, 50);
    EXPECT_NEAR(box.transform().Position().z, 3.0f, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity().y, 1.5f, 1e-3f);
    // 1.5 rad/s for a second about +y turns forward toward +x.
    EXPECT_NEAR(box.transform().Forward().x, std::sin(1.5f), 1e-2f);
}

TEST_F(BodyTest, DynamicBodyTeleportKeepsItsVelocity)
{
    SceneObject& box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, true);
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    body.SetVelocity({2, 0, 0});
    RunSteps(engine, 5);
    box.transform().SetPosition({100, 0, 0}); // by game code, between steps
    RunSteps(engine, 1);
    // The next step starts from the new place and adds 2 * 0.02 = 0.04. The jump itself must not
    // count as motion.
    EXPECT_NEAR(box.transform().Position().x, 100.04f, 1e-3f);
    body.Teleport({-50, 0, 0}, Quaternion::AngleAxis(90, Vector3::up));
    // Teleport shows in the transform without a step. The quarter turn does not turn the velocity,
    // which stays along world x.
    EXPECT_EQ(box.transform().Position(), Vector3(-50, 0, 0));
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyCarriesTheVelocityOfItsMoves)
{
    SceneObject& train = MakeBox("Train", {0, 0, 0}, {2, 2, 2}, true);
    auto& body = *train.GetComponent<RigidBody>();
    body.isKinematic = true;
    RunSteps(engine, 1);
    body.MovePosition({0.2f, 0, 0});
    RunSteps(engine, 1);
    // A move of 0.2 within one step of 0.02 s makes 10 units per second.
    EXPECT_NEAR(body.Velocity().x, 10.0f, 1e-3f);
    body.Teleport({500, 0, 0}, Quaternion::Identity());
    RunSteps(engine, 1);
    // Taken as a move, the jump of 499.8 would read as 24990 units per second; a teleport must
    // leave none.
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-3f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheVolumeOfTheParts)
{
    SceneObject& root = SceneObject::Create("Compound");
    root.transform().SetPosition({0, 20, 0});
    // The body is added before any collider exists below it, so it has to take in parts that
    // arrive later.
    auto& body = root.AddComponent<RigidBody>();
    body.useGravity = false;
    SceneObject& small = SceneObject::Create("Small");
    small.transform().SetParent(&root.transform(), false);
    small.transform().SetLocalPosition({-1, 0, 0});
    small.AddComponent<BoxCollider>().size = {1, 1, 1};
    SceneObject& large = SceneObject::Create("Large");
    large.transform().SetParent(&root.transform(), false);
    large.transform().SetLocalPosition({1, 0, 0});
    large.AddComponent<BoxCollider>().size = {2, 2, 2};
    RunSteps(engine, 1);
    // Volumes 1 and 8 at x = -1 and x = 1 weigh out to (-1 + 8) / 9 = 7/9.
    EXPECT_NEAR(body.CenterOfMass().x, 7.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(body.WorldCenterOfMass().y, 20.0f, 1e-4f);

    // A push through the centre of mass does not turn the body.
    body.AddForceAt({0, 0, 5}, body.WorldCenterOfMass(), ForceMode::Impulse);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 1e-5f);
    // From here the centre is set by hand, away from the 7/9 of the parts. The step below must not
    // work it out from the colliders again.
    body.SetCenterOfMass(Vector3::zero);
    body.AddForceAt({0, 0, 5}, body.WorldCenterOfMass(), ForceMode::Impulse);
    RunSteps(engine, 1);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 1e-5f);
    EXPECT_EQ(body.CenterOfMass(), Vector3::zero);
    // Moving the centre of mass must not shift the object's own position.
    EXPECT_NEAR(root.transform().Position().y, 20.0f, 1e-4f);
}

TEST_F(BodyTest, InstantiatedTemplateKeepsItsRegisteredFields)
{
    auto crate = SceneObject::CreateDetached("CrateTemplate");
    auto& templateBody = crate->AddComponent<RigidBody>();
    templateBody.mass = 4;
    templateBody.useGravity = false;
    templateBody.constraints = BodyConstraints::FreezeRotation;
    auto& box = crate->AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.friction = 0.1f;
    SceneObject* copy = Instantiate(*crate, {0, 5, 0}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    auto& body = *copy->GetComponent<RigidBody>();
    body.AddForce({8, 0, 0}, ForceMode::Impulse);
    // An impulse of 8 on the copied mass of 4 gives 2, so a mass left out of the copy would show
    // here.
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    RunSteps(engine, 10);
    // Holding its height shows that the copy has gravity switched off too.
    EXPECT_NEAR(copy->transform().Position().y, 5.0f, 1e-4f);
    // Cast from above the copy's current place, since the impulse has carried it along x. The
    // copied box is 2 high, so its top is 1 above the centre.
    auto hit = Physics::Raycast(copy->transform().Position() + Vector3{0, 10, 0}, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-3f);
    EXPECT_EQ(hit->Body(), &body);
}

TEST_F(BodyTest, RemovedBodyLeavesItsCollidersStatic)
{
    MakeGroundTile({0, 0, 0}, 40);
    SceneObject& box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, true);
    RunSteps(engine, 10);
    // After ten steps the box is still in mid-air, about 0.2 below its start, so holding this
    // height cannot be due to the ground.
    float height = box.transform().Position().y;
    Destroy(box.GetComponent<RigidBody>());
    engine.RunFrames(30);
    EXPECT_EQ(box.transform().Position().y, height);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down));
    // The hit is the top of the box and not the ground at 0, so the collider still takes part in
    // queries without its body.
    EXPECT_NEAR(Physics::Raycast({0, 10, 0}, Vector3::down)->point.y, height + 0.5f, 1e-3f);
}

// The shapes Bullet holds for a body: its compound's parts, or the one shape it uses directly.
std::vector<btCollisionShape*> ShapesOf(const RigidBody& body)
{
    // The pointers belong to the body's shape and may go stale when it is rebuilt, so the test
    // asks again after waking instead of keeping a list.
    btCollisionShape* shape = body.BulletBody()->getCollisionShape();
    if (!shape->isCompound()) return {shape};
    auto* compound = static_cast<btCompoundShape*>(shape);
    std::vector<btCollisionShape*> parts;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) parts.push_back(compound->getChildShape(i));
    return parts;
}

// Tells reused shapes from rebuilt ones by a mark set on Bullet's objects, then casts a ray to
// check that the shapes in use also have the right size.
TEST_F(BodyTest, ReenabledBodyKeepsTheShapesItBuiltUnlessTheyChanged)
{
    struct Case {
        const char* what;
        std::function<void(SceneObject& car)> sleepAndWake;
        // How many of the four boxes still carry the mark afterwards.
        int keptShapes;
        float roofOfFirstBox;
    };
    // Wraps a change so that it happens while the car is inactive. The inner lambda copies
    // `whileAsleep`, as the parameter is gone by the time the case runs.
    auto toggled = [](std::function<void(SceneObject&)> whileAsleep) {
        return [whileAsleep](SceneObject& car) {
            car.SetActive(false);
            whileAsleep(car);
            car.SetActive(true);
        };
    };
    // Resizing one box costs only that shape, so three are kept and its roof rises to 1.5. Scaling
    // the car affects all four, so none is kept and the roof doubles to 1.
    const std::vector<Case> cases{
        {"asleep and awake", toggled([](SceneObject&) {}), 4, 0.5f},
        {"a collider off and on",
         [](SceneObject& car) {
             auto* box = car.Children().front()->GetComponent<BoxCollider>();
             box->SetEnabled(false);
             box->SetEnabled(true);
         },
         4, 0.5f},
        {"a box resized while asleep",
         toggled([](SceneObject& car) { car.Children().front()->GetComponent<BoxCollider>()->size = {1, 3, 1}; }), 3,
         1.5f},
        {"the object scaled while asleep", toggled([](SceneObject& car) { car.transform().SetLocalScale({1, 2, 1}); }), 0,
         1.0f},
    };
    // Any value will do that a new shape does not start with; Bullet's default index is -1.
    constexpr int Marked = 7;
    for (const Case& c : cases) {
        // Each case steps its own engine, not the fixture's.
        Engine fresh;
        SceneObject& car = SceneObject::Create("Car");
        car.AddComponent<RigidBody>().useGravity = false;
        for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) {
            SceneObject& part = SceneObject::Create("Part");
            part.transform().SetParent(&car.transform(), false);
            part.transform().SetLocalPosition({x, 0, 0});
            part.AddComponent<BoxCollider>().size = {1, 1, 1};
        }
        // The shapes are built before they are marked; the second step below lets any change made
        // during the case take effect.
        RunSteps(fresh, 1);
        auto& body = *car.GetComponent<RigidBody>();
        // Marked on Bullet's side: a shape built afresh carries no mark.
        for (btCollisionShape* shape : ShapesOf(body)) shape->setUserIndex(Marked);
        c.sleepAndWake(car);
        RunSteps(fresh, 1);
        int kept = 0;
        for (btCollisionShape* shape : ShapesOf(body)) kept += shape->getUserIndex() == Marked ? 1 : 0;
        EXPECT_EQ(kept, c.keptShapes) << c.what;
        // Looks down on the first box, the one the cases alter. A shape wrongly kept at its old
        // size would pass a loose count but fail here.
        auto hit = Physics::Raycast({-1.5f, 10, 0}, Vector3::down);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->point.y, c.roofOfFirstBox, 1e-3f) << c.what;
        EXPECT_EQ(hit->Body(), &body) << c.what;
    }
}

} // namespace
