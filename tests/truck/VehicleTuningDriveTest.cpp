// End to end on the real content: a drive starts with a tuned truck in the store, the truck
// wears it on the road, and a garage purchase rebuilds it.

#include "tests/career/DriveStartFixture.h"

#include "menus/PauseMenu.h"
#include "menus/TuningPart.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/vehicle/VehicleWheel.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"
#include "tests/support/LiveChildren.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The fixture fills the store in SetUp, before a test calls Start, so the drive finds the tuning
// already saved when it builds the truck. Rear wheels are left out on purpose of the checks below,
// which expect the default for them.
class VehicleTuningDriveTest : public DriveStartTest {
protected:
    static constexpr int TruckId = 0;

    void SetUp() override
    {
        Level::SetVehicle(TruckId);
        Level::SetVehicleAntenna(TruckId, 0);
        Level::SetVehicleBullbar(TruckId, 0);
        // Paint 3 must come out as the colour 245, 29, 29 on the cab; flag 23 below must bring the
        // Barcelona picture.
        Level::SetVehiclePaint(TruckId, 3);
        Level::SetVehicleWheelsF(TruckId, 2);
        Level::SetVehicleSmallFlags(TruckId, 23);
        Level::SetMoney(100000);
    }
};

TEST_F(VehicleTuningDriveTest, TheDrivenTruckWearsItsStoredTuningAndTheWheelModelsTurnWithTheWheels)
{
    MainGameplay& main = Start();
    ASSERT_TRUE(main.vehicle && main.vController);
    Vehicle& truck = *main.vehicle;
    EXPECT_EQ(LiveNames(truck.antenna_spawn), std::vector<std::string>{"antenna_0"});
    EXPECT_EQ(LiveNames(truck.bullbar_spawn), std::vector<std::string>{"bullbar_0"});
    ASSERT_EQ(truck.wheels_f.size(), 2u);
    for (const Ref<SceneObject>& wheel : truck.wheels_f) {
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->name, "wheel_f_2");
    }
    for (const Ref<SceneObject>& wheel : truck.wheels_r) {
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->name, "wheel_r_0") << "the stored default";
    }
    ASSERT_FALSE(truck.paint_renderers.empty());
    for (const Ref<MeshRenderer>& body : truck.paint_renderers) {
        ASSERT_TRUE(body);
        EXPECT_EQ(body->SharedMaterial(0)->GetColor("_Color"), Color::FromBytes(245, 29, 29)) << "the cab shows the paint";
    }
    ASSERT_TRUE(truck.part_small_flag);
    const auto* flag = truck.part_small_flag->GetComponentInChildren<MeshRenderer>(true);
    // The picture sits in the second material slot, so the size is checked before slot 1 is read.
    ASSERT_TRUE(flag && flag->materials.size() > 1 && flag->materials[1]->mainTexture);
    EXPECT_EQ(flag->materials[1]->mainTexture->name, "Flags/Football/Barcelona");

    // Drive off: the front wheel models ride on their wheels and spin with them.
    SceneObject& frontWheel = *truck.wheels_f[1];
    // Taken before the truck moves, for the comparison after the drive.
    const Quaternion before = frontWheel.transform().Rotation();
    // The drive is set directly on the controller, with no scripted input: engine running,
    // handbrake released, full gas.
    main.engine_on = true;
    main.vController->handbrakeValue = 0;
    main.vController->gas = 1;
    for (int frame = 0; frame < 90; ++frame) RunFrame();
    const Transform* pivot = frontWheel.transform().Parent();
    ASSERT_NE(pivot, nullptr);
    // The chain is physics wheel, then pivot, then model, so the wheel is found two levels above
    // the model.
    const VehicleWheel* physics = pivot->Parent() ? pivot->Parent()->Owner().GetComponent<VehicleWheel>() : nullptr;
    ASSERT_NE(physics, nullptr) << "the pivot is its wheel's child";
    EXPECT_EQ(physics->visual.Get(), &pivot->Owner()) << "the wheel poses the pivot";
    EXPECT_GT(main.vController->vehicleSpeed, 5.0f);
    // A rotation and its negated quaternion are the same pose, hence the absolute value. A dot of
    // 0.999 is a turn of about 5 degrees, so the model must have turned further than that from its
    // first pose.
    EXPECT_LT(std::abs(Quaternion::Dot(before, frontWheel.transform().Rotation())), 0.999f) << "the model spins with its wheel";
}

TEST_F(VehicleTuningDriveTest, AGaragePurchaseRebuildsTheTruckWithoutADuplicate)
{
    MainGameplay& main = Start();
    ASSERT_TRUE(main.vehicle && main.pause_menu);
    Vehicle& truck = *main.vehicle;
    PauseMenu& menu = *main.pause_menu;
    ASSERT_GT(menu.bullbars.size(), 1u);
    for (size_t k = 0; k < menu.bullbars.size(); ++k) {
        // The active flag carries the choice into ApplyUpgrades: only entry 1 is left on, so 1
        // must be stored. Entries may be empty.
        if (menu.bullbars[k]) menu.bullbars[k]->active = k == 1;
    }
    menu.ApplyUpgrades();
    EXPECT_EQ(Level::GetVehicleBullbar(TruckId), 1);
    EXPECT_EQ(LiveNames(truck.bullbar_spawn), std::vector<std::string>{"bullbar_1"});
    RunFrame();
    // The raw child list is counted only after a frame has run; the check before it looks at live
    // children alone.
    EXPECT_EQ(truck.bullbar_spawn->Children().size(), 1u) << "the old bull bar is gone";
    // The menu's antenna choice was not touched here, so the expected count follows whatever the
    // store holds now: none for -1, otherwise exactly one.
    EXPECT_EQ(LiveNames(truck.antenna_spawn).size(), Level::GetVehicleAntenna(TruckId) == -1 ? 0u : 1u);
}

} // namespace
