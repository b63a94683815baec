/*
 * Checks how a driver's answers reach the truck. The driver is asked once in a frame, and the
 * answer is clamped, smoothed and applied in the physics steps that follow. That is why the tests
 * set an answer, run a frame and then run steps, in that order. Steps last 0.02 s, so 25 of them
 * make half a second.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeGround();
        truck = MakeTruck({0, WheelRadius, 0});
        // With the automatic gearbox off, gears change only when the driver asks.
        truck.drivetrain->automatic = false;
        RunSteps(engine, 50); // settle on the springs
    }

    Engine engine;
    Truck truck;
};

TEST_F(ControllerTest, AsksOncePerFrameAndNeverInAPhysicsStep)
{
    // Settling in SetUp may already have asked the driver, so only the calls made from here on are
    // compared.
    const int before = truck.driver->calls;
    engine.RunFrames(45);
    EXPECT_EQ(truck.driver->calls - before, 45);
    EXPECT_EQ(truck.driver->callsOutsideFrame, 0);
}

TEST_F(ControllerTest, AppliesTheLatestAnswerClampedToItsRange)
{
    struct Case {
        DriverInput answer;
        float throttle, brake, steering, handbrake;
    };
    // Pedals and handbrake are held to 0..1 and steering to -1..1. In the second row -0.3 becomes
    // 0, while 1.5, 2 and 3 become 1.
    const Case cases[] = {
        {{0.7f, 0.2f, -0.4f, 0.0f}, 0.7f, 0.2f, -0.4f, 0.0f},
        {{-0.3f, 1.5f, 2.0f, 3.0f}, 0.0f, 1.0f, 1.0f, 1.0f},
        {{1.2f, -1.0f, -7.0f, -1.0f}, 1.0f, 0.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        truck.driver->answer = c.answer;
        engine.RunFrame(); // answered here
        RunSteps(engine, 1); // applied here
        auto& driver = *truck.driver;
        EXPECT_FLOAT_EQ(driver.AppliedThrottle(), c.throttle);
        EXPECT_FLOAT_EQ(driver.AppliedBrake(), c.brake);
        EXPECT_FLOAT_EQ(driver.AppliedSteering(), c.steering);
        EXPECT_FLOAT_EQ(driver.AppliedHandbrake(), c.handbrake);
    }
}

TEST_F(ControllerTest, SteeringRampsOutAndReleasesBackInTheirTimes)
{
    // Both times are for the full way between centre and lock, and 0 means at once. With a ramp of
    // 2 s, half a second reaches 0.5 / 2 = 0.25. In the last case the wheel reaches 0.5, then 12
    // steps at a release of 2 s take off 0.12, within the tolerance of 0.375.
    struct Case {
        float ramp, release;
        float afterHalfSecondOut, afterQuarterSecondBack;
    };
    for (Case c : {Case{0, 0, 1.0f, 0.0f}, Case{2.0f, 0, 0.25f, 0.0f}, Case{2.0f, 1.0f, 0.25f, 0.0f},
                   Case{1.0f, 2.0f, 0.5f, 0.375f}}) {
        truck.driver->steeringRampTime = c.ramp;
        truck.driver->steeringReleaseTime = c.release;
        truck.driver->answer.steering = 1;
        engine.RunFrame();
        RunSteps(engine, 25);
        EXPECT_NEAR(truck.driver->AppliedSteering(), c.afterHalfSecondOut, 0.03f) << c.ramp << " " << c.release;
        truck.driver->answer.steering = 0;
        engine.RunFrame();
        RunSteps(engine, 12);
        EXPECT_NEAR(truck.driver->AppliedSteering(), c.afterQuarterSecondBack, 0.03f) << c.ramp << " " << c.release;
        // Three seconds, longer than the slowest release, so the next case starts from a centred
        // wheel.
        RunSteps(engine, 150);
    }
}

TEST_F(ControllerTest, GearRequestIsCarriedOutOnceAndOnlyBetweenShifts)
{
    Drivetrain& drivetrain = *truck.drivetrain;
    ASSERT_EQ(drivetrain.Gear(), 2);
    int changes = 0;
    // Steps singly and clears the sound request after counting it, as a request left raised could
    // not show a second change.
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            RunSteps(engine, 1);
            if (drivetrain.shiftSoundRequested) ++changes, drivetrain.shiftSoundRequested = false;
        }
    };
    truck.driver->gearRequest = 4;
    engine.RunFrame(); // answered in this frame, carried out in the next step
    run(1);
    EXPECT_EQ(drivetrain.Gear(), 4);
    EXPECT_TRUE(drivetrain.IsShifting());
    truck.driver->gearRequest = 6; // while shifting: dropped, not queued
    run(10);
    EXPECT_EQ(drivetrain.Gear(), 4);
    run(30);
    EXPECT_FALSE(drivetrain.IsShifting());
    EXPECT_EQ(drivetrain.Gear(), 4);
    truck.driver->gearRequest = 0;
    engine.RunFrame();
    run(1);
    EXPECT_EQ(drivetrain.Gear(), 0);
    run(60); // answers equal to the current gear change nothing
    EXPECT_EQ(drivetrain.Gear(), 0);
    // One change to 4 and one to 0; repeating the same request adds none.
    EXPECT_EQ(changes, 2);
}

} // namespace
