/*
 * Steps real scenes through the engine and checks what contact events report, which pairs collide
 * at all, and how bodies behave once they touch. The tests build their objects with the shared
 * builders, set layers, velocities and EventLog components before the steps that matter, run the
 * engine, then read transforms, velocities and logs. Two ideas recur: both sides of a contact tell
 * the same story with opposite signs, and expected numbers follow from the sizes and speeds set up
 * at the start.
 */
#include "PhysicsTestScene.h"

#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

using namespace physics_test;

namespace {

// The engine is a member, so gtest gives each test a new one, built before the test body creates
// its first object and destroyed after it ends.
class ContactTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ContactTest, BallLandingReportsPointsNormalsAndImpactVelocity)
{
    SceneObject& ground = MakeGroundTile({0, 0, 0}, 20);
    ground.tag = "Road";
    auto& groundLog = ground.AddComponent<EventLog>();
    // The ball's lowest point starts 5 m above the road, so it lands after about 1 s at about 9.9
    // m/s. The 2 s run leaves another second in which a broken and remade contact would show up as
    // a second enter.
    SceneObject& ball = MakeBall("Ball", {0, 5.5f, 0}, 0.5f, true);
    auto& ballLog = ball.AddComponent<EventLog>();
    engine.RunFor(2.0f);

    // An assertion that ends the test: without an enter, firstContact was never filled and the
    // checks below would read an empty contact.
    ASSERT_EQ(ballLog.contactEnters, 1);
    const Contact& hit = ballLog.firstContact;
    // Fallen about 5 m: it met the road at close to sqrt(2 g h).
    const float impactSpeed = std::sqrt(2 * 9.81f * 5.0f);
    EXPECT_NEAR(hit.relativeVelocity.y, impactSpeed, 0.4f); // the road seen from the ball comes up
    EXPECT_EQ(hit.Object(), &ground);
    EXPECT_EQ(hit.Object()->tag, "Road");
    // The road has a collider but no RigidBody, so body is null while Object() still names the
    // road.
    EXPECT_EQ(hit.body.Get(), nullptr);
    EXPECT_EQ(hit.thisCollider.Get(), ball.GetComponent<SphereCollider>());
    ASSERT_FALSE(hit.points.empty());
    for (const ContactPoint& point : hit.points) {
        // Normals point towards the object that hears the event: up for the ball, down for the
        // road further on.
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(point.point.y, 0.0f, 0.1f);
        EXPECT_NEAR(point.point.x, 0.0f, 0.05f);
        EXPECT_EQ(point.otherCollider.Get(), ground.GetComponent<MeshCollider>());
    }
    // The solver stopped it: an upward impulse of about its momentum.
    EXPECT_GT(hit.impulse.y, 0.5f * impactSpeed);

    // The road heard the same contact from its side.
    ASSERT_EQ(groundLog.contactEnters, 1);
    // Relative velocity is the other side's minus one's own. The ball sees 0 - (-9.9) = 9.9 along
    // y, the road sees -9.9 - 0 = -9.9.
    EXPECT_NEAR(groundLog.firstContact.relativeVelocity.y, -impactSpeed, 0.4f);
    EXPECT_EQ(groundLog.firstContact.body.Get(), ball.GetComponent<RigidBody>());
    EXPECT_NEAR(groundLog.firstContact.points.front().normal.y, -1.0f, 1e-3f);
}

// Two colliders under one body count as a single contact with the road: one enter, no exits while
// it stands, and points from both feet gathered in the same event.
TEST_F(ContactTest, RestingCompoundBodyStaysInOneContact)
{
    MakeGroundTile({0, 0, 0}, 20);
    SceneObject& root = SceneObject::Create("Pallet");
    root.transform().SetPosition({0, 1, 0});
    root.AddComponent<RigidBody>();
    auto& log = root.AddComponent<EventLog>();
    for (float x : {-1.0f, 1.0f}) {
        SceneObject& foot = SceneObject::Create("Foot");
        foot.transform().SetParent(&root.transform(), false);
        foot.transform().SetLocalPosition({x, 0, 0});
        // The feet's undersides start at 1 - 0.25 = 0.75 m, a fall of about 0.4 s. That leaves
        // some 180 of the 200 steps in contact, well over the 100 stays asked for below.
        foot.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    }
    engine.RunFor(4.0f);
    EXPECT_EQ(log.contactEnters, 1);
    EXPECT_EQ(log.contactExits, 0);
    EXPECT_GT(log.contactStays, 100);
    // Both feet stand on the road: points from both parts in the one contact.
    bool left = false, right = false;
    for (const ContactPoint& point : log.lastContact.points) {
        // The handle is resolved and checked first, because the next step reads the part's local
        // position, whose sign tells the left foot from the right.
        Collider* part = point.thisCollider.Get();
        ASSERT_NE(part, nullptr);
        (part->transform().LocalPosition().x < 0 ? left : right) = true;
    }
    EXPECT_TRUE(left && right);

    // Lifting the body 10 m clear ends the contact without a bounce. Two steps of falling cover
    // only centimetres, so it cannot land again before the checks.
    root.GetComponent<RigidBody>()->Teleport({0, 10, 0}, Quaternion::Identity());
    RunSteps(engine, 2);
    EXPECT_EQ(log.contactExits, 1);
    // EventLog also stores the exit's contact in lastContact, so this looks at the exit event
    // itself: it carries no points.
    EXPECT_TRUE(log.lastContact.points.empty());
}

// With a body on both sides, each log must name the other one and see the mirrored velocity.
TEST_F(ContactTest, TwoBodiesMeetingHearEachOther)
{
    SceneObject& a = MakeBox("A", {-3, 0, 0}, {1, 1, 1}, true);
    SceneObject& b = MakeBox("B", {3, 0, 0}, {1, 1, 1}, true);
    auto& logA = a.AddComponent<EventLog>();
    auto& logB = b.AddComponent<EventLog>();
    // There is no ground here. Without gravity the boxes stay level and meet face to face, which
    // keeps the normal on the x axis.
    for (SceneObject* box : {&a, &b}) box->GetComponent<RigidBody>()->useGravity = false;
    a.GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    b.GetComponent<RigidBody>()->SetVelocity({-5, 0, 0});
    // The facing sides are 5 m apart and close at 10 m/s, so they meet after 0.5 s, or 25 steps;
    // 40 leaves room for the hit.
    RunSteps(engine, 40);
    ASSERT_EQ(logA.contactEnters, 1);
    ASSERT_EQ(logB.contactEnters, 1);
    // Seen from A: -5 - 5 = -10. The normal and the impulse on A point to -x as well, back the way
    // it came.
    EXPECT_NEAR(logA.firstContact.relativeVelocity.x, -10.0f, 0.01f);
    EXPECT_NEAR(logB.firstContact.relativeVelocity.x, 10.0f, 0.01f);
    EXPECT_EQ(logA.firstContact.body.Get(), b.GetComponent<RigidBody>());
    EXPECT_NEAR(logA.firstContact.points.front().normal.x, -1.0f, 1e-3f);
    EXPECT_LT(logA.firstContact.impulse.x, 0.0f);
    EXPECT_LT(a.transform().Position().x, b.transform().Position().x);
}

// Only the named pair of layers is let through. The crate's layer 8 is not the road's layer
// either, yet it collides, since no rule names it.
TEST_F(ContactTest, IgnoredLayersPassThroughOthersCollide)
{
    MakeGroundTile({0, 0, 0}, 20);
    SceneObject& ghost = MakeBox("Ghost", {-2, 2, 0}, {1, 1, 1}, true);
    ghost.layer = 9;
    SceneObject& crate = MakeBox("Crate", {2, 2, 0}, {1, 1, 1}, true);
    crate.layer = 8;
    Physics::IgnoreLayerCollision(0, 9);
    engine.RunFor(1.5f);
    // Free fall for 1.5 s covers about 11 m, so a ghost that met no road is far below -2; the
    // crate rests with its centre half its height above it.
    EXPECT_LT(ghost.transform().Position().y, -2.0f);
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.02f);
}

// The body's resting height shows which part carries it. If Low touched the road, the root would
// stop at 1.5; held by High alone it comes down to 0.5, with Low filling -1 to 0.
TEST_F(ContactTest, LayerOfEachPartCountsInACompound)
{
    MakeGroundTile({0, 0, 0}, 20);
    Physics::IgnoreLayerCollision(0, 9);
    SceneObject& root = SceneObject::Create("Body");
    root.transform().SetPosition({0, 2, 0});
    root.AddComponent<RigidBody>();
    SceneObject& low = SceneObject::Create("Low"); // passes through the road
    low.layer = 9;
    low.transform().SetParent(&root.transform(), false);
    low.transform().SetLocalPosition({0, -1, 0});
    low.AddComponent<BoxCollider>().size = {1, 1, 1};
    SceneObject& high = SceneObject::Create("High");
    high.transform().SetParent(&root.transform(), false);
    high.AddComponent<BoxCollider>().size = {1, 1, 1};
    engine.RunFor(3.0f);
    // Held by the upper part, with the lower one sunk into the road.
    EXPECT_NEAR(root.transform().Position().y, 0.5f, 0.05f);
}

// The wall spans x 4.95 to 5.05 and the shot covers 4 m a step, from 4 to 8. It overlaps the wall
// at neither end, so only a test along the path can stop it.
TEST_F(ContactTest, FastSmallBodyDoesNotTunnelThroughAThinWall)
{
    SceneObject& wall = MakeBox("Wall", {5, 0, 0}, {0.1f, 4, 4}, false);
    SceneObject& shot = MakeBall("Shot", {0, 0, 0}, 0.1f, true);
    // One metre aside, the ghost still faces the wall, which reaches 2 m each way in z, but stays
    // clear of the shot.
    SceneObject& ghost = MakeBall("Ghost", {0, 0, 1}, 0.1f, true);
    ghost.layer = 9;
    Physics::IgnoreLayerCollision(0, 9);
    for (SceneObject* ball : {&shot, &ghost}) {
        ball->GetComponent<RigidBody>()->useGravity = false;
        ball->GetComponent<RigidBody>()->SetVelocity({200, 0, 0}); // 4 m a step
    }
    RunSteps(engine, 5);
    EXPECT_LT(shot.transform().Position().x, wall.transform().Position().x);
    EXPECT_GT(ghost.transform().Position().x, 10.0f); // its layer passes through walls, swept or not
}

// A kinematic body made (as a dynamic one, switched before its first step) deep inside a resting
// one: the resting body is pushed out, not thrown.
TEST_F(ContactTest, KinematicBodyMadeInsideAnotherPushesItOutGently)
{
    MakeGroundTile({0, 0, 0}, 60);
    SceneObject& resting = MakeBox("Resting", {0, 1.5f, 0}, {2.5f, 3, 8}, true, 8000);
    // A second to settle first, so that later motion comes from the arrival and not from landing.
    RunSteps(engine, 50);
    // Both boxes are 2.5 m wide and their centres are 0.3 m apart in x, so the shortest way out is
    // 2.2 m to the side.
    SceneObject& arrival = MakeBox("Arrival", {0.3f, 1.5f, 0.5f}, {2.5f, 3, 8}, true, 8000);
    arrival.GetComponent<RigidBody>()->isKinematic = true;
    // The peak over all steps is kept, because a brief kick could have died down by the last one.
    float fastest = 0;
    for (int step = 0; step < 100; ++step) {
        RunSteps(engine, 1);
        fastest = std::max(fastest, resting.GetComponent<RigidBody>()->Velocity().Magnitude());
    }
    EXPECT_LT(Vector3::Distance(resting.transform().Position(), {0, 1.5f, 0}), 12.0f);
    EXPECT_LT(fastest, 15.0f);
    // The push goes one way: the kinematic body must not be moved by the one it displaces.
    EXPECT_EQ(arrival.transform().Position(), Vector3(0.3f, 1.5f, 0.5f));
}

// The lift's centre runs from -3 to 2.9 in steps of 0.1, so it enters the wall, crosses it and
// leaves on the far side. An enter anywhere on the way would be counted.
TEST_F(ContactTest, StaticAndKinematicPassThroughEachOther)
{
    SceneObject& wall = MakeBox("Wall", {0, 0, 0}, {1, 4, 4}, false);
    wall.AddComponent<EventLog>();
    SceneObject& lift = MakeBox("Lift", {-3, 0, 0}, {1, 1, 1}, true);
    lift.GetComponent<RigidBody>()->isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        lift.GetComponent<RigidBody>()->MovePosition({-3.0f + 0.1f * i, 0, 0});
        RunSteps(engine, 1);
    }
    EXPECT_EQ(wall.GetComponent<EventLog>()->contactEnters, 0);
}

struct SurfaceCase {
    float friction;
    float bounciness;
    float slideSpeedAfter; // of a box pushed at 5 m/s along the road, one second on
    bool bouncesHigh;      // a ball dropped from 3 m comes back above 2 m

    // gtest finds this by argument lookup and prints it as the parameter in failure messages, in
    // place of raw bytes.
    friend void PrintTo(const SurfaceCase& c, std::ostream* out)
    {
        *out << "friction " << c.friction << ", bounciness " << c.bounciness;
    }
};

// Joins the engine fixture with the parameter interface, so every case runs in its own engine and
// GetParam() gives its row.
class Surfaces : public ContactTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(Surfaces, MixTheTwoColliders)
{
    SceneObject& road = MakeGroundTile({0, 0, 0}, 40);
    // Road and moving object get the same value, so each case tests a matched pair: friction
    // through the box, bounciness through the ball.
    auto& roadSurface = *road.GetComponent<MeshCollider>();
    roadSurface.friction = GetParam().friction;
    roadSurface.bounciness = GetParam().bounciness;
    // Without friction the box slides about 10 m during the loop, from x = -10 to 0. It stays on
    // the 40 m tile and clear of the ball at x = 10.
    SceneObject& box = MakeBox("Box", {-10, 0.5f, 0}, {1, 1, 1}, true);
    box.GetComponent<BoxCollider>()->friction = GetParam().friction;
    SceneObject& ball = MakeBall("Ball", {10, 3, 0}, 0.5f, true);
    ball.GetComponent<SphereCollider>()->bounciness = GetParam().bounciness;
    RunSteps(engine, 1);
    box.GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    float highest = 0;
    bool landed = false;
    for (int step = 0; step < 100; ++step) {
        RunSteps(engine, 1);
        float height = ball.transform().Position().y;
        // Heights count only once the ball has come down to nearly its radius of 0.5; otherwise
        // its 3 m start would pass for a high bounce.
        landed = landed || height < 0.6f;
        if (landed) highest = std::max(highest, height);
    }
    EXPECT_NEAR(box.GetComponent<RigidBody>()->Velocity().x, GetParam().slideSpeedAfter, 0.1f);
    EXPECT_EQ(highest > 2.0f, GetParam().bouncesHigh) << "highest after landing " << highest;
}

// Neighbouring rows differ in one value: the first two in friction, which decides the box, the
// last two in bounciness, which decides the ball.
INSTANTIATE_TEST_SUITE_P(Contact, Surfaces,
                         ::testing::Values(SurfaceCase{0.0f, 0.0f, 5.0f, false}, SurfaceCase{0.6f, 0.0f, 0.0f, false},
                                           SurfaceCase{0.6f, 1.0f, 0.0f, true}));

} // namespace
