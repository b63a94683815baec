#include "VehicleTestScene.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {

// A vehicle held kinematic from the start with nothing under its wheels, as a waiting trailer
// lifted on its legs is: its wheels follow the body without ever having touched the ground.
TEST(KinematicWheelsTest, WheelsThatNeverTouchedGroundFollowAKinematicBody)
{
    Engine engine;
    Truck truck = MakeTruck({0, 50, 0});
    truck.body->isKinematic = true;
    for (int i = 0; i < 10; ++i) {
        truck.object->transform().Translate({0, 0, 0.3f}, Space::World);
        RunSteps(engine, 1);
    }
    for (const VehicleWheel* wheel : truck.wheels) EXPECT_FALSE(wheel->IsGrounded());
    EXPECT_NEAR(truck.object->transform().Position().z, 3.0f, 1e-3f);
}

} // namespace
