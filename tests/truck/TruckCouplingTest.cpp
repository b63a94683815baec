#include "tests/truck/TruckZonesTest.h"

#include "platform/physics/SwingTwistJoint.h"

#include <cmath>

namespace {

using CouplingTest = TruckZonesTest;

Vector3 HitchWorld(const Vehicle& truck) { return truck.trailer_attach->transform().Position(); }

TEST_F(CouplingTest, AWaitingTrailerIsKinematicWithItsLampsOff)
{
    Trailer& trailer = SpawnTrailer({0, HitchHeight, -30});
    ASSERT_TRUE(trailer.rigidbody);
    EXPECT_EQ(trailer.rigidbody.Get(), trailer.Owner().GetComponent<RigidBody>());
    EXPECT_TRUE(trailer.rigidbody->isKinematic);
    EXPECT_FALSE(MarkersLit(trailer));
    EXPECT_FALSE(trailer.IsCoupled());
}

TEST_F(CouplingTest, EnteringTheHitchCouplesTheTrailerOnALimitedJointAtTheTrucksHitch)
{
    Trailer& trailer = CoupledTrailer();
    EXPECT_EQ(truck->trailer.Get(), &trailer.Owner());
    EXPECT_EQ(trailer.vehicle.Get(), truck);
    EXPECT_FALSE(trailer.rigidbody->isKinematic);
    EXPECT_LT(Vector3::Distance(trailer.transform().Position(), HitchWorld(*truck)), 1e-4f);

    ASSERT_TRUE(truck->trailer_joint);
    const SwingTwistJoint& joint = *truck->trailer_joint;
    EXPECT_EQ(&joint.Owner(), &truck->Owner());
    EXPECT_EQ(joint.connectedBody.Get(), trailer.rigidbody.Get());
    EXPECT_LT(Vector3::Distance(joint.anchor, HitchOnTruck), 1e-5f);
    EXPECT_TRUE(joint.autoConfigureConnectedAnchor);
    EXPECT_EQ(joint.axis, (Vector3{1, 0, 0}));
    EXPECT_EQ(joint.swingAxis, (Vector3{0, 1, 0}));
    EXPECT_EQ(joint.swing1Limit, 120);
    EXPECT_EQ(joint.swing2Limit, 0);
    EXPECT_EQ(joint.highTwistLimit, 20);
    EXPECT_EQ(joint.lowTwistLimit, -20);

    Step();
    EXPECT_TRUE(joint.IsHolding());
    EXPECT_FALSE(trailer.foot_collider) << "the legs are up";
    EXPECT_EQ(orbit->distance, CameraController::TrailerDistance);
    EXPECT_TRUE(orbit->trailer_attached);

    // Pulled forward, the trailer follows on its kingpin.
    for (int frame = 0; frame < 60; ++frame) {
        truck->Owner().GetComponent<RigidBody>()->SetVelocity({0, 0, 5});
        Step();
    }
    EXPECT_GT(trailer.transform().Position().z, 3.0f);
    EXPECT_LT(Vector3::Distance(trailer.transform().Position(), HitchWorld(*truck)), 0.05f);
}

TEST_F(CouplingTest, MarkerLampsLightAtOnceOnlyWithTheHeadlightsOn)
{
    for (int phase : {0, 1, 2}) {
        SCOPED_TRACE(phase);
        truck->DetachTrailer();
        truck->headlight_phase = phase;
        Trailer& trailer = CoupledTrailer();
        EXPECT_EQ(MarkersLit(trailer), phase > 0);
    }
}

TEST_F(CouplingTest, TimerOrCargoHealthStartsOnlyForItsOwnKindOfJob)
{
    struct Row {
        const char* name;
        Job::JobType type;
        int cargo;
        bool timer, health;
    };
    const Row rows[] = {
        {"timed job of timed cargo", Job::JobType::Timed, 15, true, false},
        {"timed job of other cargo", Job::JobType::Timed, 3, false, false},
        {"explosive job of explosive cargo", Job::JobType::Explosive, 14, false, true},
        {"explosive job of other cargo", Job::JobType::Explosive, 3, false, false},
        {"regular job of timed cargo", Job::JobType::Regular, 15, false, false},
        {"regular job of explosive cargo", Job::JobType::Regular, 19, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        truck->DetachTrailer();
        main->isTimerRunning = main->explosive_cargo = false;
        RunJob(row.type, row.cargo);
        CoupledTrailer();
        EXPECT_EQ(main->isTimerRunning, row.timer);
        EXPECT_EQ(main->explosive_cargo, row.health);
    }
}

TEST_F(CouplingTest, AnotherHitchDoesNothingWhileATrailerIsCoupledOrWaiting)
{
    Trailer& first = CoupledTrailer();
    Trailer& second = SpawnTrailer({20, HitchHeight, -30}, "Other");
    const Vector3 secondAt = second.transform().Position();
    for (Trailer* hitch : {&first, &second}) truck->OnTriggerEnter(HitchOf(*hitch));
    EXPECT_EQ(truck->Owner().GetComponents<SwingTwistJoint>().size(), 1u);
    EXPECT_EQ(truck->trailer.Get(), &first.Owner());
    EXPECT_TRUE(second.rigidbody->isKinematic);
    EXPECT_EQ(second.transform().Position(), secondAt);

    // A job's trailer waiting at its company is not fetched by touching some other hitch.
    truck->DetachTrailer();
    Trailer& waiting = SpawnTrailer({-20, HitchHeight, -60}, "Waiting");
    const Vector3 waitingAt = waiting.transform().Position();
    truck->trailer = &waiting.Owner();
    Trailer& third = SpawnTrailer({40, HitchHeight, -30}, "Third");
    truck->OnTriggerEnter(HitchOf(third));
    EXPECT_FALSE(truck->trailer_joint);
    EXPECT_EQ(truck->trailer.Get(), &waiting.Owner());
    EXPECT_EQ(waiting.transform().Position(), waitingAt);
    EXPECT_TRUE(third.rigidbody->isKinematic);
    // Its own hitch couples it.
    truck->OnTriggerEnter(HitchOf(waiting));
    EXPECT_TRUE(waiting.IsCoupled());
}

TEST_F(CouplingTest, UncouplingFreezesTheTrailerWhereItStandsForGood)
{
    truck->headlight_phase = 1;
    Trailer& trailer = CoupledTrailer();
    Step();
    truck->DetachTrailer();
    EXPECT_FALSE(truck->trailer);
    EXPECT_FALSE(trailer.IsCoupled());
    EXPECT_EQ(trailer.rigidbody->constraints, BodyConstraints::FreezeAll);
    EXPECT_FALSE(MarkersLit(trailer));
    EXPECT_EQ(orbit->distance, CameraController::SoloDistance);
    EXPECT_FALSE(orbit->trailer_attached);
    Step();
    EXPECT_FALSE(truck->trailer_joint);
    EXPECT_TRUE(truck->Owner().GetComponents<SwingTwistJoint>().empty());
    EXPECT_FALSE(trailer.trailer_attach) << "its hitch is gone, so it can never couple again";

    // A truck that never had one uncouples nothing.
    truck->DetachTrailer();
    EXPECT_FALSE(truck->trailer);
}

// The delivery check on a coupled trailer standing still, its corners 2.5 m by 13.6 m.
class DeliveryTest : public TruckZonesTest {
protected:
    // The bay's zone as a box of the given size, turned about the vertical axis.
    Collider& Bay(Vector3 centre, Vector3 size, float yaw)
    {
        SceneObject& bay = SceneObject::Create("point_unload");
        bay.tag = "point_unload";
        bay.transform().SetPositionAndRotation(centre, Quaternion::FromEuler(0, yaw, 0));
        BoxCollider& zone = bay.AddComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = size;
        Step(); // the zone's box is known once it is in the physics world
        return zone;
    }

    // Whether the trailer, its kingpin there, counts as parked after one frame in the zone.
    bool DeliveredAt(Vector3 kingpin, Collider& zone)
    {
        Trailer& trailer = SpawnTrailer(kingpin);
        trailer.vehicle = truck; // coupled as far as the check goes; the truck may stand anywhere
        trailer.OnTriggerEnter(zone);
        Step();
        return !trailer.check_inside_unload;
    }
};

TEST_F(DeliveryTest, AllFourCornersInsideTheZonesBoxDeliver)
{
    // Corners at x ±1.25, y 0.25, z from kingpin +1 to kingpin -12.6.
    Collider& bay = Bay({100, 1, 100}, {3, 2, 14}, 0);
    const float snug = 105.8f; // 20 cm to spare at either end
    EXPECT_TRUE(DeliveredAt({100, HitchHeight, snug}, bay));
    EXPECT_FALSE(DeliveredAt({100, HitchHeight, 106.03f}, bay)) << "front corners 3 cm out";
    EXPECT_FALSE(DeliveredAt({100 + 0.28f, HitchHeight, snug}, bay)) << "right corners 3 cm out";
}

TEST_F(DeliveryTest, ABayTurnedOnTheMapCountsByItsAxisAlignedBox)
{
    // A 4 x 16 bay turned 45 degrees spans about 14.1 m on both axes: a trailer lying along z
    // in its middle is outside the turned box at its corners but inside the box round it.
    Collider& bay = Bay({200, 1, 200}, {4, 2, 16}, 45);
    const Bounds box = bay.WorldBounds();
    ASSERT_GT(box.Size().z, 13.7f);
    EXPECT_TRUE(DeliveredAt({200, HitchHeight, 200 + 5.8f}, bay));
}

TEST_F(DeliveryTest, OnlyACoupledTrailerInTheZoneIsChecked)
{
    Collider& bay = Bay({100, 1, 100}, {3, 2, 14}, 0);
    Trailer& trailer = SpawnTrailer({100, HitchHeight, 106});
    trailer.OnTriggerEnter(bay);
    Step();
    EXPECT_TRUE(trailer.check_inside_unload) << "an uncoupled trailer is not delivered";
    trailer.OnTriggerExit(bay);
    EXPECT_FALSE(trailer.check_inside_unload);
}

} // namespace
