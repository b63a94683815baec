#include "tests/career/DriveStartFixture.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleWheel.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// A drive on the game's own scene, maps and generated truck templates, over a fresh store.
class TruckDriveTest : public DriveStartTest {
protected:
    // Pulls away under full gas, reaches the limiter's speed and is held there, on its wheels.
    void DriveAtFullGas(MainGameplay& main)
    {
        ASSERT_TRUE(main.vController);
        VehicleController& truck = *main.vController;
        // What the drive's engine start does once the start-up cover is gone.
        main.engine_on = true;
        truck.handbrakeValue = 0;
        truck.gas = 1;

        const Vector3 from = truck.transform().Position();
        for (int frame = 0; frame < 30; ++frame) engine_->RunFrame(); // down on its springs
        const VehicleDynamics* dynamics = truck.Owner().GetComponent<VehicleDynamics>();
        ASSERT_NE(dynamics, nullptr);
        ASSERT_GT(dynamics->WheelCount(), 0);
        EXPECT_EQ(dynamics->Wheel(0)->GroundMaterialName(), "road") << "it starts on the road";
        float reachedAt = -1;
        float lowest = 1e9f, highest = 0;
        const float start = Clock::Time();
        while (Clock::Time() - start < 60) {
            engine_->RunFrame();
            const float now = Clock::Time() - start;
            if (reachedAt < 0 && truck.vehicleSpeed >= 89.0f) reachedAt = now;
            if (reachedAt >= 0 && now > reachedAt + 2) {
                lowest = std::min(lowest, truck.vehicleSpeed);
                highest = std::max(highest, truck.vehicleSpeed);
            }
            if (reachedAt >= 0 && now > reachedAt + 8) break;
        }
        ASSERT_GE(reachedAt, 0) << "at " << truck.vehicleSpeed << " km/h after a minute";
        EXPECT_GT(reachedAt, 5.0f) << "a truck, not a sports car";
        EXPECT_GT(truck.FindDrivetrain()->Gear(), VehicleController::FirstGear) << "the gearbox went up";
        EXPECT_GT(lowest, 86.0f);
        EXPECT_LT(highest, 91.0f);
        // The limiter sets the body's speed: only wheels on the road show the truck drove there.
        for (int i = 0; i < dynamics->WheelCount(); ++i) EXPECT_TRUE(dynamics->Wheel(i)->IsGrounded()) << "wheel " << i;
        const Vector3 to = truck.transform().Position();
        EXPECT_NEAR(to.y, from.y, 3.0f);
        EXPECT_GT(std::hypot(to.x - from.x, to.z - from.z), 300.0f);
    }
};

// Every road truck of the table, each on a fresh drive: templates differ in axles, driven wheels,
// power and gearing, and each must get going and be held by the limiter. One test per truck, so
// they run side by side and a slow build stays within each test's time.
class EveryTruckDriveTest : public TruckDriveTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTruckDriveTest, PullsAwayOnGasAndHoldsTheLimiterSpeed)
{
    const int id = GetParam();
    FreshStore();
    Level::SetVehicle(id);
    MainGameplay& main = Start();
    ASSERT_TRUE(main.tempVehicle);
    EXPECT_EQ(main.tempVehicle->name, "Truck" + std::to_string(id));
    DriveAtFullGas(main);
}

INSTANTIATE_TEST_SUITE_P(Trucks, EveryTruckDriveTest, ::testing::Range(0, Level::total_trucks),
                         [](const ::testing::TestParamInfo<int>& info) { return "Truck" + std::to_string(info.param); });

} // namespace
