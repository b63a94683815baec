// End to end on the real content: the drive start-up's garage copy, dressed with a full tuning.

#include "tests/career/DriveStartFixture.h"

#include "menus/NamePlatePart.h"
#include "menus/ShowroomVehicle.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "truck/VehiclePaints.h"

namespace {

using ShowroomDriveTest = DriveStartTest;

// Takes the garage copy that the drive start-up makes, fits each kind of part to it in one go, and
// then checks parent, scene and paint together.
TEST_F(ShowroomDriveTest, AFullTuningOnTheStartUpsGarageCopyStandsInTheShowroom)
{
    // The truck and its plate text are stored before Start(), because the start-up and the later
    // plate fitting read them from Level.
    Level::SetVehicle(1);
    Level::SetVehicleNameplate(1, "TRK 42");
    MainGameplay& main = Start();
    // The Showroom scene may need a few frames to appear, so the loop gives it up to five and
    // stops once it is there; the assert below catches a scene that never came.
    for (int i = 0; i < 5 && !Scenes::Find("Showroom"); ++i) RunFrame();
    const Scene* showroom = Scenes::Find("Showroom");
    ASSERT_NE(showroom, nullptr);
    ASSERT_TRUE(main.showroom_vehicle);
    ShowroomVehicle& model = *main.showroom_vehicle;
    ASSERT_EQ(model.Owner().GetScene(), showroom);

    model.ChangeAntenna(0);
    model.ChangeBeacon(0);
    // The frame cover is fitted before the paint changes, so the colour check below covers a
    // repaint of a part already in place.
    model.ChangeFrameCovers(0);
    model.ChangeBullbar(3);
    model.ChangeTopRollbar(2);
    model.ChangeExhaust(1);
    model.ChangeGrillLeds(0);
    model.ChangeNamePlate(0);
    model.ChangeFrontWheels(4);
    model.ChangeRearWheels(2);
    model.ChangePaint(3);
    model.ChangeSmallFlags(23);
    model.ChangeBigFlags(6);
    RunFrame();

    // The table holds pointers to the model's fields, each part beside the spawn that must be its
    // parent.
    const std::pair<const Ref<SceneObject>*, const Ref<SceneObject>*> fitted[] = {
        {&model.part_antenna, &model.antenna_spawn},       {&model.part_beacon, &model.beacon_spawn},
        {&model.part_framecover, &model.framecover_spawn}, {&model.part_bullbar, &model.bullbar_spawn},
        {&model.part_top_rollbar, &model.top_rollbar_spawn}, {&model.part_exhaust, &model.exhaust_spawn},
        {&model.part_grill_leds, &model.grill_leds_spawn}, {&model.part_nameplate, &model.nameplate_spawn},
        {&model.part_small_flag, &model.small_flag_spawn}, {&model.part_big_flag, &model.big_flag_spawn}};
    for (const auto& [part, spawn] : fitted) {
        ASSERT_TRUE(*part && *spawn);
        EXPECT_EQ((*part)->transform().Parent(), &(*spawn)->transform()) << (*part)->name;
        EXPECT_EQ((*part)->GetScene(), showroom) << (*part)->name;
        EXPECT_TRUE((*part)->ActiveSelf()) << (*part)->name;
    }
    // Truck 1 has four rear pivots, so one call has to fill four wheels.
    ASSERT_EQ(model.wheels_r.size(), 4u);
    for (const Ref<SceneObject>& wheel : model.wheels_r) {
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->name, "wheel_r_2");
    }
    const Color red = VehiclePaints::GetColorByID(3);
    ASSERT_FALSE(model.paint_renderers.empty());
    EXPECT_EQ(model.paint_renderers.front()->SharedMaterial(0)->color, red);
    EXPECT_EQ(model.part_framecover->GetComponentInChildren<MeshRenderer>()->SharedMaterial(0)->color, red);
    EXPECT_EQ(model.part_nameplate->GetComponent<NamePlatePart>()->textmesh->text, "TRK 42");
    EXPECT_FALSE(model.tuning_buttons->ActiveSelf());
}

} // namespace
