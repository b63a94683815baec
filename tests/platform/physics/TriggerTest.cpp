/*
 * Checks when trigger enter, stay and exit callbacks reach a zone and the object crossing it, by
 * counting them in EventLog components. Each test builds a small scene, runs the engine by steps
 * or by seconds and then reads the counters. Objects get into a zone by velocity, by being spawned
 * there, by a teleport or by a position written each frame, and they leave by moving out, being
 * switched off or being destroyed. A new overlap is expected only from the next physics step,
 * while the exit caused by switching a side off is expected at once, with no step in between.
 */
#include "PhysicsTestScene.h"

#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

class TriggerTest : public ::testing::Test {
protected:
    // A body of two box colliders on child objects, with a log on the body's object.
    SceneObject& MakeCompoundBody(Vector3 position)
    {
        SceneObject& root = SceneObject::Create("Truck");
        root.transform().SetPosition(position);
        root.AddComponent<RigidBody>().useGravity = false;
        root.AddComponent<EventLog>();
        // Two unit boxes centred at -0.6 and 0.6 span -1.1 to 1.1 with a gap of 0.2 between them,
        // so the parts cross a zone's border at different times. That is what makes a body with
        // two colliders able to show a doubled enter or exit.
        for (float x : {-0.6f, 0.6f}) {
            SceneObject& part = SceneObject::Create("Part");
            part.transform().SetParent(&root.transform(), false);
            part.transform().SetLocalPosition({x, 0, 0});
            part.AddComponent<BoxCollider>().size = {1, 1, 1};
            part.AddComponent<EventLog>();
            part.tag = "Chassis";
        }
        return root;
    }

    Engine engine;
};

TEST_F(TriggerTest, CompoundBodyEntersAndLeavesOnce)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& truck = MakeCompoundBody({-10, 0, 0});
    truck.GetComponent<RigidBody>()->SetVelocity({10, 0, 0});
    // At 10 units per second the truck goes from -10 to about 10. The front part touches the
    // zone's face at -2 with the root near -3.1, and the rear part clears 2 with the root near
    // 3.1, so the overlap lasts about 0.6 s and is over before the run ends.
    engine.RunFor(2.0f);
    auto& zoneLog = *zone.GetComponent<EventLog>();
    auto& truckLog = *truck.GetComponent<EventLog>();
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    EXPECT_GT(zoneLog.triggerStays, 10);
    EXPECT_EQ(truckLog.triggerEnters, 1);
    EXPECT_EQ(truckLog.triggerExits, 1);
    // The zone hears of the part that came in, by its tag.
    EXPECT_EQ(zoneLog.triggerTags.front(), "Chassis");
    // One part's object heard it too, with the body; the other part's did not.
    int partEnters = 0;
    for (const auto& child : truck.Children()) partEnters += child->GetComponent<EventLog>()->triggerEnters;
    EXPECT_EQ(partEnters, 1);
}

TEST_F(TriggerTest, BodySpawnedInsideEntersOnTheNextStep)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    RunSteps(engine, 3);
    SceneObject& box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1}, true);
    box.GetComponent<RigidBody>()->useGravity = false;
    // Creating an overlapping box sends nothing by itself. The count must still be 0 here, so that
    // the 1 after the next step can only come from that step.
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 0);
    RunSteps(engine, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 1);
}

TEST_F(TriggerTest, TriggerSpawnedAroundASleepingBodyFindsIt)
{
    MakeGroundTile({0, 0, 0}, 20);
    SceneObject& parked = MakeBox("Parked", {0, 0.5f, 0}, {1, 1, 1}, true);
    RunSteps(engine, 5);
    parked.GetComponent<RigidBody>()->Sleep();
    RunSteps(engine, 2);
    // Without this check the test could pass with an awake body and prove nothing about sleeping
    // ones.
    ASSERT_TRUE(parked.GetComponent<RigidBody>()->IsSleeping());
    SceneObject& zone = MakeTrigger("Delivery", {0, 1, 0}, {4, 4, 4});
    RunSteps(engine, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 1);
}

TEST_F(TriggerTest, BodyTeleportedInsideEntersOnTheNextStep)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& box = MakeBox("Crate", {50, 0, 0}, {1, 1, 1}, true);
    box.GetComponent<RigidBody>()->useGravity = false;
    RunSteps(engine, 3);
    // This is a plain transform write, not a Teleport call, and the next step must still find the
    // body at its new place. The way out below uses Teleport, so both ways of jumping are covered.
    box.transform().SetPosition({0.5f, 0, 0});
    RunSteps(engine, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 1);
    box.GetComponent<RigidBody>()->Teleport({50, 0, 0}, Quaternion::Identity());
    RunSteps(engine, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerExits, 1);
}

// A train: kinematic, moved by its position each frame by game code.
class MoveEachFrame : public Component {
public:
    Vector3 velocity;
    // The step is a fixed 1/60 s, so velocity means units per second only at 60 frames per second.
    // With 20 on x the object moves a third of a unit each frame.
    void OnFrame() override { transform().SetPosition(transform().Position() + velocity * (1.0f / 60.0f)); }
};

TEST_F(TriggerTest, KinematicBodyMovedByPositionEntersStaticTrigger)
{
    SceneObject& zone = MakeTrigger("Crossing", {0, 0, 0}, {2, 4, 2});
    SceneObject& train = MakeBox("Train", {-20, 0, 0}, {6, 2, 2}, true);
    // A kinematic body is not driven by forces, so the position writes in OnFrame are its only
    // motion. The train is 6 long and the zone 2 wide, so they overlap while the train's centre is
    // between -4 and 4, well inside its way from -20 to about 20.
    train.GetComponent<RigidBody>()->isKinematic = true;
    train.AddComponent<MoveEachFrame>().velocity = {20, 0, 0};
    train.AddComponent<EventLog>();
    engine.RunFor(2.0f);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerExits, 1);
    EXPECT_EQ(train.GetComponent<EventLog>()->triggerEnters, 1);
}

TEST_F(TriggerTest, TriggerCarriedByKinematicBodyFindsStaticColliders)
{
    SceneObject& post = MakeBox("Post", {0, 0, 0}, {1, 4, 1}, false);
    post.AddComponent<EventLog>();
    SceneObject& sensor = MakeTrigger("Sensor", {-10, 0, 0}, {2, 2, 2});
    // The rigid body sits on the trigger itself here, and the post has none. It is the moving
    // trigger that makes this pair count, as two sides without a body give no enter in
    // StaticCollidersDoNotTriggerStaticTriggers.
    sensor.AddComponent<RigidBody>().isKinematic = true;
    sensor.AddComponent<MoveEachFrame>().velocity = {10, 0, 0};
    engine.RunFor(2.0f);
    EXPECT_EQ(sensor.GetComponent<EventLog>()->triggerEnters, 1);
    EXPECT_EQ(sensor.GetComponent<EventLog>()->triggerExits, 1);
    EXPECT_EQ(post.GetComponent<EventLog>()->triggerEnters, 1);
}

enum class Leaving { DeactivateBody, DestroyBody, DeactivateZone, DisableCollider, DisableRigidBody };

// Runs the same scene once for each way of ending an overlap without moving anything, so the count
// of exits is held to the same rule in all five cases.
class TriggerLeaving : public TriggerTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(TriggerLeaving, EitherSideGoingSendsTheExit)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& truck = MakeCompoundBody({0, 0, 0});
    auto& zoneLog = *zone.GetComponent<EventLog>();
    auto& truckLog = *truck.GetComponent<EventLog>();
    RunSteps(engine, 2);
    // The exit counts below mean something only if the pair was already established, and with a
    // two-part truck that is still one enter.
    ASSERT_EQ(zoneLog.triggerEnters, 1);
    switch (GetParam()) {
    case Leaving::DeactivateBody: truck.SetActive(false); break;
    // Destroy alone does not finish the removal, so a frame is run to carry it out before the exit
    // is expected. After that truckLog refers to a component that is gone and must not be read.
    case Leaving::DestroyBody: Destroy(&truck); engine.RunFrame(); break;
    case Leaving::DeactivateZone: zone.SetActive(false); break;
    case Leaving::DisableCollider:
        // Both parts have to go, since one enabled collider left in the zone keeps the body
        // inside.
        for (const auto& child : truck.Children()) child->GetComponent<BoxCollider>()->SetEnabled(false);
        break;
    case Leaving::DisableRigidBody: truck.GetComponent<RigidBody>()->SetEnabled(false); break;
    }
    const bool zoneGone = GetParam() == Leaving::DeactivateZone;
    // Deactivated and destroyed trucks are grouped because neither may be asked for an exit of 1.
    // Only the deactivated one can still be read, which is why the zero checks below name
    // DeactivateBody alone.
    const bool truckGone = GetParam() == Leaving::DeactivateBody || GetParam() == Leaving::DestroyBody;
    // The side that stays active hears the exit at once; the side that went hears nothing more,
    // and a side put to sleep not even the exit its own going sends.
    auto expectOneExit = [&] {
        if (!zoneGone) {
            EXPECT_EQ(zoneLog.triggerExits, 1);
        }
        if (!truckGone) {
            EXPECT_EQ(truckLog.triggerExits, 1);
        }
        if (GetParam() == Leaving::DeactivateZone) {
            EXPECT_EQ(zoneLog.triggerExits, 0);
        }
        if (GetParam() == Leaving::DeactivateBody) {
            EXPECT_EQ(truckLog.triggerExits, 0);
            for (const auto& part : truck.Children()) EXPECT_EQ(part->GetComponent<EventLog>()->triggerExits, 0);
        }
    };
    expectOneExit();
    // The first call shows that the exit came without a step. The second, five steps later, shows
    // that no step sends it again and that nothing reaches a side that was off.
    RunSteps(engine, 5);
    expectOneExit();
    // When only the RigidBody is disabled the colliders stay enabled inside the zone, and even
    // then the later steps must not bring a second enter.
    EXPECT_EQ(zoneLog.triggerEnters, 1);
}

INSTANTIATE_TEST_SUITE_P(Trigger, TriggerLeaving,
                         ::testing::Values(Leaving::DeactivateBody, Leaving::DestroyBody, Leaving::DeactivateZone,
                                           Leaving::DisableCollider, Leaving::DisableRigidBody));

TEST_F(TriggerTest, OneOfTwoPartsLeavingKeepsTheBodyInside)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& truck = MakeCompoundBody({0, 0, 0});
    RunSteps(engine, 2);
    truck.Children().front()->SetActive(false);
    RunSteps(engine, 5);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerExits, 0);
    truck.Children().back()->SetActive(false);
    // No step is run between switching off the last part and this check, so the exit has to go out
    // from within SetActive.
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerExits, 1);
}

TEST_F(TriggerTest, ReceiverReadsTheTagAsItIsNow)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& truck = MakeCompoundBody({0, 0, 0});
    RunSteps(engine, 2);
    for (const auto& child : truck.Children()) child->tag = "Cargo";
    // The zone gets no new enter in this step, so the last tag in its log comes from a stay. The
    // first entry, written at the enter, must keep the old tag.
    RunSteps(engine, 1);
    auto& log = *zone.GetComponent<EventLog>();
    EXPECT_EQ(log.triggerTags.front(), "Chassis");
    EXPECT_EQ(log.triggerTags.back(), "Cargo");
    truck.GetComponent<RigidBody>()->Teleport({30, 0, 0}, Quaternion::Identity());
    RunSteps(engine, 1);
    ASSERT_EQ(log.triggerExits, 1);
    EXPECT_EQ(log.triggerTags.back(), "Cargo");
}

TEST_F(TriggerTest, LayerMatrixAppliesToTriggers)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    zone.layer = 5;
    SceneObject& box = MakeBox("Ghost", {0, 0, 0}, {1, 1, 1}, true);
    box.layer = 6;
    box.GetComponent<RigidBody>()->useGravity = false;
    Physics::IgnoreLayerCollision(5, 6);
    RunSteps(engine, 3);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 0);
    Physics::IgnoreLayerCollision(5, 6, false);
    // Neither object has moved since the pair was ignored. Lifting the rule alone must be enough
    // for the next step to report an overlap that was there all along.
    RunSteps(engine, 1);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 1);
}

TEST_F(TriggerTest, MovingTriggerMeetingAZoneIsOnePairHeardByBoth)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& sensor = MakeTrigger("Sensor", {-10, 0, 0}, {1, 1, 1});
    sensor.AddComponent<RigidBody>().isKinematic = true;
    sensor.AddComponent<MoveEachFrame>().velocity = {10, 0, 0};
    engine.RunFor(2.0f);
    // Both sides are triggers, and each has to count one enter and one exit. The sensor is 1 wide,
    // so it overlaps the zone while its centre is between -2.5 and 2.5.
    for (SceneObject* side : {&zone, &sensor}) {
        EXPECT_EQ(side->GetComponent<EventLog>()->triggerEnters, 1) << side->name;
        EXPECT_EQ(side->GetComponent<EventLog>()->triggerExits, 1) << side->name;
    }
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerStaticTriggers)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, false);
    RunSteps(engine, 3);
    EXPECT_EQ(zone.GetComponent<EventLog>()->triggerEnters, 0);
}

} // namespace
