/*
 * Couples a truck and a trailer in a running drive and checks that the pair then behaves as one.
 * The first test plays the whole manoeuvre: the trailer waits, the truck reverses until a joint
 * appears, brakes, then pulls forward. The second writes a saved drive into the store and starts
 * it, so the coupling has to come about without any driving. Both reach the truck through the
 * MainGameplay that Start returns, and both run frames between setting something up and checking
 * it, since the results come from the simulation.
 */
#include "tests/career/DriveStartFixture.h"

#include "platform/engine/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"
#include "career/Level.h"
#include "truck/CamTouchExt.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// On the game's own city, truck and trailer templates: the driver's inputs are the controller's
// gas, brake and gear fields, set frame by frame as the keys would set them.
class TruckHitchDriveTest : public DriveStartTest {
public:
    static constexpr float TrailerGap = 6; // from the truck's hitch back to the waiting kingpin

    // The kingpin goes straight behind the hitch, along the truck's own forward axis, and the
    // trailer takes the truck's rotation, so reversing without steering is enough to meet it. With
    // the hitch at z = 0 and the truck facing +z, the kingpin stands at z = -6.
    Trailer& WaitingTrailerBehind(const Vehicle& truck)
    {
        const SceneObject* original = Resources::Load<SceneObject>("Trailers/trailer0");
        EXPECT_NE(original, nullptr);
        const Transform& body = truck.transform();
        const Vector3 kingpin = truck.trailer_attach->transform().Position() - body.Forward() * TrailerGap;
        SceneObject* trailer = Instantiate(*original, kingpin, body.Rotation());
        return *trailer->GetComponent<Trailer>();
    }
};

TEST_F(TruckHitchDriveTest, TruckBacksOntoAWaitingTrailerCouplesItAndPullsItAway)
{
    MainGameplay& main = Start();
    ASSERT_TRUE(main.vehicle && main.vController);
    Vehicle& truck = *main.vehicle;
    VehicleController& pedals = *main.vController;
    main.engine_on = true;
    pedals.handbrakeValue = 0;
    for (int frame = 0; frame < 30; ++frame) RunFrame(); // down on its springs

    Trailer& trailer = WaitingTrailerBehind(truck);
    // Taken before anything moves: it is the reference for standing still and, if coupling fails,
    // for the distance in the message.
    const Vector3 parkedAt = trailer.transform().Position();
    for (int frame = 0; frame < 10; ++frame) RunFrame();
    EXPECT_TRUE(trailer.rigidbody->isKinematic);
    EXPECT_LT(Vector3::Distance(trailer.transform().Position(), parkedAt), 0.01f) << "a waiting trailer stands still";

    // Reverse, gently, straight back under the kingpin.
    pedals.GearReverse();
    pedals.gas = 0.3f;
    // The joint is the sign of coupling. The lambda holds the truck by reference, so it sees the
    // joint as soon as it is made; without one the test stops here, as the later steps need a
    // coupled pair.
    ASSERT_TRUE(RunUntil(20, [&] { return static_cast<bool>(truck.trailer_joint); }))
        << "no coupling; the truck stands " << Vector3::Distance(truck.trailer_attach->transform().Position(), parkedAt)
        << " m from the kingpin";
    EXPECT_EQ(truck.trailer.Get(), &trailer.Owner());
    const CamTouchExt& orbit = *main.main_camera->cam_exterior;
    EXPECT_EQ(orbit.distance, CameraController::TrailerDistance) << "pulled back for the trailer";
    EXPECT_TRUE(orbit.trailer_attached);
    // Gas off and brake on, then a pause, so that the backward motion is taken out before the
    // forward gear goes in.
    pedals.gas = 0;
    pedals.brakeValue = 1;
    for (int frame = 0; frame < 60; ++frame) RunFrame();

    // Forward: the truck pulls the trailer along the street, on its own wheels, legs up.
    pedals.brakeValue = 0;
    pedals.GearForward();
    pedals.gas = 0.6f;
    // Fixed before the pull, so the dot product below counts only progress along the original
    // direction: a move of 40 m ahead and 5 m sideways scores 40.
    const Vector3 heading = truck.transform().Forward();
    const Vector3 start = trailer.transform().Position();
    // The condition never holds, so this simply drives on until the limit.
    RunUntil(12, [] { return false; });
    const Vector3 end = trailer.transform().Position();
    EXPECT_GT(Vector3::Dot(end - start, heading), 30.0f) << "pulled along";
    const Vector3 lookAt = truck.veh_cameras->CameraLookAtPoint->transform().Position();
    // The earlier check read the distance the camera was set to; this one measures where it really
    // is.
    EXPECT_NEAR(Vector3::Distance(orbit.transform().Position(), lookAt), CameraController::TrailerDistance, 0.5f)
        << "behind the trailer";
    EXPECT_TRUE(trailer.IsCoupled());
    EXPECT_FALSE(trailer.rigidbody->isKinematic);
    EXPECT_FALSE(trailer.foot_collider);
    EXPECT_LT(Vector3::Distance(end, truck.trailer_attach->transform().Position()), 0.1f) << "still on the hitch";
    // The y of the up vector is the cosine of the tilt, so 0.95 allows about 18 degrees.
    EXPECT_GT(trailer.transform().Up().y, 0.95f) << "upright";
    const VehicleDynamics* rolling = trailer.Owner().GetComponent<VehicleDynamics>();
    ASSERT_NE(rolling, nullptr);
    for (int i = 0; i < rolling->WheelCount(); ++i) EXPECT_TRUE(rolling->Wheel(i)->IsGrounded()) << "trailer wheel " << i;
}

// A saved drive brings its trailer back at the hitch, with the truck already in the hitch
// trigger: it couples on the first step without kicking the truck off its place.
TEST_F(TruckHitchDriveTest, ARestoredDrivesTrailerCouplesWhereTheTruckStands)
{
    // This first drive only supplies a valid place to stand. Position and angles are copied out,
    // and the drive is not used again.
    MainGameplay& first = Start();
    ASSERT_TRUE(first.tempVehicle);
    const Vector3 at = first.tempVehicle->transform().Position();
    const Vector3 facing = first.tempVehicle->transform().EulerAngles();
    FreshStore();
    Level::SetSavedOnce(1);
    Level::SetVehiclePos(at.x, at.y, at.z);
    Level::SetVehicleRot(facing.x, facing.y, facing.z);
    Level::SetTrailer(1);
    Level::SetJobCargo(5);
    Level::SetJobDestCity(1);
    // Only the truck's yaw is passed on, so the trailer lines up behind it with no pitch or roll.
    Level::SetTrailerRot(0, facing.y, 0);

    MainGameplay& main = Start();
    ASSERT_TRUE(main.vehicle && main.spawned_trailer);
    // Long enough for a kick from the new joint to show as displacement or tilt.
    for (int frame = 0; frame < 120; ++frame) RunFrame();
    const Trailer* trailer = main.spawned_trailer->GetComponent<Trailer>();
    ASSERT_NE(trailer, nullptr);
    EXPECT_TRUE(trailer->IsCoupled());
    EXPECT_EQ(trailer->vehicle.Get(), main.vehicle.Get());
    const Transform& truck = main.vehicle->transform();
    EXPECT_LT(Vector3::Distance(truck.Position(), at), 0.5f) << "the truck stays where it was saved";
    EXPECT_GT(truck.Up().y, 0.98f);
    EXPECT_GT(trailer->transform().Up().y, 0.95f);
    EXPECT_LT(Vector3::Distance(trailer->transform().Position(), main.vehicle->trailer_attach->transform().Position()), 0.1f);
}

} // namespace
