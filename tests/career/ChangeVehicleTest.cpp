/*
 * Changes trucks in the middle of a started career drive and checks what stays with the old truck,
 * what passes to the new one and what is saved. The tests store truck 3, start the drive, set up
 * some state and then go through ChangeTo. The change puts another object behind main.vehicle,
 * main.tempVehicle and main.vController, so they are read again through main afterwards. A Ref
 * taken before the change shows whether an old object is gone, and that is checked only after a
 * frame has run.
 */
#include "tests/career/SavedDriveFixture.h"

#include "platform/engine/Log.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"
#include "traffic/AI_Traffic.h"
#include "truck/CamTouchInt.h"
#include "truck/CameraController.h"
#include "truck/VehicleCameras.h"
#include "truck/VehicleController.h"

#include <string>

namespace {

constexpr int TruckA = 3;
constexpr float TankA = 750; // as truck 3's template carries it

class ChangeVehicleTest : public SavedDriveTest {
protected:
    // What the garage does: store the chosen truck, then ask for the change.
    static void ChangeTo(MainGameplay& main, int truckId)
    {
        // ChangeVehicle takes no id: it works from the truck stored in Level, so the choice has to
        // be stored first.
        Level::SetVehicle(truckId);
        main.ChangeVehicle();
    }
};

TEST_F(ChangeVehicleTest, EachTruckKeepsItsOwnFuelAndDamage)
{
    constexpr int TruckB = 7;
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    // Read from the model before the change, so the expected tank follows truck 7's data instead
    // of a number repeated here.
    const float tankB = Resources::Load<SceneObject>("Trucks/truck7")->GetComponent<Vehicle>()->current_fuel_left;
    // Neither value is a fresh truck's (750 and 0), so finding them again later proves they were
    // restored.
    main.vehicle->current_fuel_left = 321;
    main.vehicle->damage = 5;

    ChangeTo(main, TruckB);
    EXPECT_EQ(main.vehicle->current_fuel_left, tankB) << "never stored: the model's tank";
    EXPECT_EQ(main.vehicle->damage, 0);
    main.vehicle->current_fuel_left = 111;
    main.vehicle->damage = 9;

    ChangeTo(main, TruckA);
    EXPECT_EQ(main.vehicle->current_fuel_left, 321);
    EXPECT_EQ(main.vehicle->damage, 5);
    // A refill from the template would give 750 here.
    EXPECT_NE(main.vehicle->current_fuel_left, TankA);

    // Truck 7 now has a stored state, so its second visit must bring back 111 and 9, not the
    // model's tank as on the first.
    ChangeTo(main, TruckB);
    EXPECT_EQ(main.vehicle->current_fuel_left, 111);
    EXPECT_EQ(main.vehicle->damage, 9);
}

TEST_F(ChangeVehicleTest, TheNewTruckTakesTheOldOnesPlaceAndTheDriveGoesOnWithIt)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    const Vector3 position{-6400, 0.3f, 6500};
    // The turn of 45 degrees lets the test tell a copied pose from a copied position alone.
    main.tempVehicle->transform().SetPositionAndRotation(position, Quaternion::FromEuler(0, 45, 0));
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    const Ref<SceneObject> oldTruck = main.tempVehicle;

    ChangeTo(main, 12);
    SceneObject& truck = *main.tempVehicle;
    EXPECT_EQ(truck.name, "Truck12");
    EXPECT_EQ(truck.GetScene(), Scenes::Find("Gameplay"));
    ExpectNear(truck.transform().Position(), position, "in the old truck's place");
    EXPECT_NEAR(truck.transform().EulerAngles().y, 45, Close);
    EXPECT_EQ(main.vehicle.Get(), truck.GetComponent<Vehicle>());
    EXPECT_EQ(main.vController.Get(), truck.GetComponent<VehicleController>());
    // The link has to hold both ways: the controller knows the new vehicle and the vehicle knows
    // its controller.
    EXPECT_EQ(main.vehicle->main.Get(), &main);
    EXPECT_EQ(main.main_camera->veh_cameras.Get(), main.vehicle->veh_cameras.Get());
    EXPECT_EQ(main.vController->gas, 0.0f);
    EXPECT_FALSE(main.vController->changed_gear);
    EXPECT_EQ(main.vController->gear_to_change, VehicleController::FirstGear);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(main.traffic_scripts.empty());
    for (const Ref<AI_Traffic>& traffic : main.traffic_scripts) EXPECT_EQ(traffic->truck.Get(), &truck);
    // The change is saved with the new truck where it stands.
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    ExpectNear(Level::GetVehiclePos(), position, "saved pose");
    EXPECT_EQ(Level::GetFuel(12), main.vehicle->current_fuel_left);

    // The old truck may outlive the call until a frame has run, so its Ref is tested only after
    // this one.
    RunFrame();
    EXPECT_FALSE(oldTruck) << "the old truck is gone";
    EXPECT_EQ(main.tempVehicle.Get(), &truck);
}

TEST_F(ChangeVehicleTest, TheDebugNameIsOnTheDrivenTrucksPlateBeforeAndAfterAChange)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    auto* label = dynamic_cast<ui::WorldLabel*>(main.debugNameText.Get());
    ASSERT_NE(label, nullptr) << "the debug name is drawn on the screen";
    // Gives null both when the truck has no plate object and when that object has no MeshRenderer,
    // so callers assert before using the result.
    const auto plateOf = [](const SceneObject& truck) {
        const Transform* plate = truck.transform().Find("Body/NumberPlate");
        return plate ? plate->Owner().GetComponent<MeshRenderer>() : nullptr;
    };
    RunFrame();
    MeshRenderer* plate = plateOf(*main.tempVehicle);
    ASSERT_NE(plate, nullptr) << "the truck has no number plate";
    EXPECT_EQ(label->target.Get(), plate);
    ASSERT_TRUE(label->Picture());
    EXPECT_EQ(plate->SharedMaterial(0)->mainTexture, label->Picture());

    ChangeTo(main, 12);
    RunFrame();
    MeshRenderer* newPlate = plateOf(*main.tempVehicle);
    ASSERT_NE(newPlate, nullptr);
    EXPECT_EQ(label->target.Get(), newPlate);
    EXPECT_EQ(newPlate->SharedMaterial(0)->mainTexture, label->Picture());
    // The plate is now truck 12's, but the text is not rebuilt from the new id.
    EXPECT_EQ(label->text, "TRUCK03") << "the name the drive started with";
}

TEST_F(ChangeVehicleTest, InTheCabViewTheNewTruckIsSeenFromItsOwnCab)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    CameraController& camera = *main.main_camera;
    camera.NextCamera();
    // The checks below mean something only in the cab view, so the test stops here if one step
    // does not reach it.
    ASSERT_EQ(camera.curr_cam, CameraController::CabMode);

    ChangeTo(main, 12);
    const VehicleCameras& anchors = *main.vehicle->veh_cameras;
    // The exterior is hidden by moving it to another layer, while the interior and the driver
    // figure are switched by their active state. No frame has run yet, so the change itself must
    // set this up.
    EXPECT_EQ(anchors.exteriorMesh->layer, CameraController::HiddenExteriorLayer);
    EXPECT_TRUE(main.vehicle->RearCamL && main.vehicle->RearCamL->Enabled()) << "the cab view's mirrors";
    EXPECT_TRUE(anchors.interiorMesh->ActiveSelf());
    EXPECT_FALSE(anchors.human_mesh->ActiveSelf());
    EXPECT_EQ(camera.cam_interior->target.Get(), anchors.interiorCamera.Get());
    // The camera's position is compared only after a frame, and within 0.26 rather than exactly.
    RunFrame();
    EXPECT_LT(Vector3::Distance(camera.transform().Position(), anchors.interiorCamera->transform().Position()), 0.26f);
}

TEST_F(ChangeVehicleTest, ACoupledTrailerStaysWhereItStandsAndTheJobGoesOn)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    SceneObject& trailer = TakeJob(main, 3, Job::JobType::Regular, {-6390, 1, 6520}, {0, 30, 0});
    Trailer& coupling = Couple(main, trailer);
    const Ref<Job> job = main.current_job;

    ChangeTo(main, 7);
    // Only the coupling ends: the job and the trailer must still be the same objects, not new
    // copies.
    EXPECT_FALSE(coupling.IsCoupled());
    EXPECT_EQ(main.current_job.Get(), job.Get());
    EXPECT_EQ(main.spawned_trailer.Get(), &trailer);
    EXPECT_EQ(main.vehicle->trailer.Get(), &trailer) << "the new truck couples it at its hitch";
    EXPECT_EQ(Level::GetTrailer(), 0) << "saved as a job whose trailer waits";
    // Thirty frames give a trailer that was left moving or still pulled time to drift away from
    // its place.
    for (int i = 0; i < 30; ++i) RunFrame();
    ExpectNear(trailer.transform().Position(), {-6390, 1, 6520}, "where it stood");

    // Coupling the same trailer again shows that it is still usable with the new truck.
    Couple(main, trailer);
    EXPECT_EQ(main.CoupledTrailer(), &coupling);
}

// With the real coupling: the old truck's joint goes before the truck does, and the trailer,
// left standing at the hitch, couples to the new truck from there.
TEST_F(ChangeVehicleTest, ARealCouplingIsLetGoAndTheNewTruckCouplesTheTrailerAgain)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    // The trailer is created at the truck's own hitch with the truck's angles, so AttachTrailer
    // can couple it at once.
    const Vector3 hitch = main.vehicle->trailer_attach->transform().Position();
    SceneObject& trailer = TakeJob(main, 3, Job::JobType::Regular, hitch, main.vehicle->transform().EulerAngles());
    main.vehicle->AttachTrailer();
    Trailer& coupling = *trailer.GetComponent<Trailer>();
    ASSERT_TRUE(coupling.IsCoupled());
    const Ref<SwingTwistJoint> oldJoint = main.vehicle->trailer_joint;
    ASSERT_TRUE(oldJoint);

    ChangeTo(main, 7);
    EXPECT_FALSE(coupling.IsCoupled());
    RunFrame();
    EXPECT_FALSE(oldJoint) << "the old truck's joint is gone";
    // Nothing calls AttachTrailer for the new truck: the coupling has to come about by itself
    // while frames run, within the limit of 1.
    ASSERT_TRUE(RunUntil(1, [&] { return coupling.IsCoupled(); })) << "the new truck stands in the hitch trigger";
    EXPECT_EQ(coupling.vehicle.Get(), main.vehicle.Get());
    EXPECT_TRUE(main.vehicle->trailer_joint);
}

TEST_F(ChangeVehicleTest, ATruckWithoutItsModelIsNotChangedTo)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    SceneObject* before = main.tempVehicle.Get();
    // The capture must exist before the change, or the message naming truck 41 would be missed.
    ScopedLogCapture log;
    ChangeTo(main, 41);
    EXPECT_EQ(main.tempVehicle.Get(), before);
    EXPECT_TRUE(main.vehicle);
    EXPECT_TRUE(log.Contains("41")) << log.Text();
}

TEST_F(ChangeVehicleTest, SetMaxFuelStoresAFullTankForTheDrivenTruck)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    // Nearly empties the tank first, so a stored full tank cannot be just the fuel the truck
    // happened to hold.
    main.vehicle->current_fuel_left = 10;
    main.SetMaxFuel();
    EXPECT_EQ(Level::GetFuel(TruckA), main.vehicle->fuel_tank_capacity);
}

// The truck that leaves counts its own kilometres since the last save; the new one starts at 0.
TEST_F(ChangeVehicleTest, TheDistanceOfEachTruckGoesToItsOwnTotal)
{
    Level::SetVehicle(TruckA);
    MainGameplay& main = Start();
    main.vehicle->distance_in_game_km = 5;
    main.SaveGame();
    // The counter runs on after a save: 5 km are saved already, so the change adds 12 - 5 = 7.
    // Truck 3 ends at 12 rather than 17, and with truck 7's 4 km the total is 16.
    main.vehicle->distance_in_game_km = 12;
    ChangeTo(main, 7);
    main.vehicle->distance_in_game_km = 4;
    main.SaveGame();
    EXPECT_FLOAT_EQ(Level::GetTruckDistance(3.0f), 12);
    EXPECT_FLOAT_EQ(Level::GetTruckDistance(7.0f), 4);
    EXPECT_FLOAT_EQ(Level::GetTotalDistance(), 16);
}

} // namespace
