#include "truck/VehicleController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

TEST(VehicleController, GearRequestsWaitOnceAndTheLastOfAFrameWins)
{
    Engine engine;
    auto& controller = SceneObject::Create("Truck").AddComponent<VehicleController>();
    EXPECT_TRUE(controller.changed_gear) << "nothing pending at construction";
    EXPECT_EQ(controller.gear_to_change, VehicleController::NeutralGear);
    EXPECT_TRUE(controller.speedlimiter);

    controller.GearReverse();
    controller.GearForward();
    EXPECT_FALSE(controller.changed_gear);
    EXPECT_EQ(controller.gear_to_change, VehicleController::FirstGear);
    controller.GearReverse();
    EXPECT_EQ(controller.gear_to_change, VehicleController::ReverseGear);
}

} // namespace
