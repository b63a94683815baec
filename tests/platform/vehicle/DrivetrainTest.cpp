/*
 * Runs the drivetrain on its own, without a truck or physics: the tests call Step with a throttle,
 * brake and wheel speed and look at the torque, revs and gear that result. Gears are indices,
 * where 0 is reverse, 1 neutral and 2 the lowest forward gear. Time passes only through Step, in
 * slices of 0.02 s, so shifts, cranking and delays need enough steps to finish. The shift sound is
 * a pair of flags shared with a listener, which a test plays itself.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vehicle_test;

namespace {

class DrivetrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivetrain = &SceneObject::Create("Drivetrain").AddComponent<Drivetrain>();
        drivetrain->startGear = 2;
        drivetrain->automatic = false;
        // Called by hand because no engine frame runs to do it, and after the settings above so
        // that it finds the chosen start gear.
        drivetrain->OnStart();
    }
    // Wheel speed (rad/s) at which the engine turns at rpm in the current gear.
    float WheelSpeedFor(float rpm) const
    {
        // The gearing worked backwards: engine rpm is wheel speed times both ratios, turned from
        // rad/s into rpm. Neutral has a ratio of 0, so call this only with a gear engaged, and
        // again after a change of gear.
        return rpm / (60.0f / (2 * Math::Pi)) / (drivetrain->CurrentRatio() * drivetrain->finalDriveRatio);
    }
    float StepFor(float seconds, float throttle, float wheelSpeed)
    {
        float torque = 0;
        // The small margin keeps rounding in t from adding a step, so 0.1 s is five steps. The
        // torque returned is that of the last step alone.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) torque = drivetrain->Step(0.02f, throttle, 0, 0, wheelSpeed, 10, 10);
        return torque;
    }

    Engine engine;
    Drivetrain* drivetrain = nullptr;
};

TEST_F(DrivetrainTest, RatiosByGearIndexAndTheLastRatioIsTheTopGear)
{
    struct Case {
        int gear;
        float ratio;
    };
    for (Case c : {Case{0, -11.7f}, Case{1, 0.0f}, Case{2, 13.0f}, Case{13, 0.82f}}) {
        drivetrain->SetGear(c.gear);
        EXPECT_FLOAT_EQ(drivetrain->CurrentRatio(), c.ratio) << "gear " << c.gear;
        EXPECT_FLOAT_EQ(drivetrain->LastRatio(), 0.82f) << "gear " << c.gear;
    }
    // Reverse, neutral and twelve forward gears, hence a top index of 13.
    EXPECT_EQ(drivetrain->GearCount(), 14);
}

TEST_F(DrivetrainTest, OneShiftSoundRequestPerGearChange)
{
    int played = 0;
    // The sound side of the handshake: play, clear the request, set the mark.
    auto listen = [&] {
        if (!drivetrain->shiftSoundRequested) return;
        ++played;
        drivetrain->shiftSoundRequested = false;
        drivetrain->shiftSoundPlayed = true;
    };
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) {
            drivetrain->Step(0.02f, 0.5f, 0, 0, 5, 3, 3);
            listen();
        }
    };
    EXPECT_TRUE(drivetrain->ShiftTo(3));
    EXPECT_FALSE(drivetrain->shiftSoundPlayed); // a new change clears the mark
    // Shorter than the shift, so the next request meets a shift still in progress.
    run(0.1f);
    EXPECT_FALSE(drivetrain->ShiftTo(4)); // under way: refused, no sound
    run(1.0f);
    EXPECT_FALSE(drivetrain->ShiftTo(3)); // already there
    drivetrain->SetGear(5);
    run(1.0f);
    // The changes to 3 and to 5 sounded; the two refused requests did not. SetGear raises the
    // request just as ShiftTo does.
    EXPECT_EQ(played, 2);
    // Unacknowledged, the request stays raised and is not raised again.
    drivetrain->ShiftTo(6);
    EXPECT_TRUE(drivetrain->shiftSoundRequested);
    EXPECT_FALSE(drivetrain->shiftSoundPlayed);
}

TEST_F(DrivetrainTest, ShiftOpensTheClutchForTheShiftTime)
{
    const float speed = WheelSpeedFor(1500);
    EXPECT_GT(StepFor(0.2f, 1, speed), 0);
    ASSERT_TRUE(drivetrain->ShiftTo(3));
    // Ends 0.05 s before the shift is over, and the 0.1 s further down carries it past the end.
    // Full throttle is asked for throughout, so the zero throttle is the shift's doing.
    float torque = StepFor(drivetrain->shiftTime - 0.05f, 1, speed);
    EXPECT_TRUE(drivetrain->IsShifting());
    EXPECT_EQ(torque, 0);
    EXPECT_EQ(drivetrain->ClutchPosition(), 0);
    EXPECT_EQ(drivetrain->Throttle(), 0);
    torque = StepFor(0.1f, 1, speed);
    EXPECT_FALSE(drivetrain->IsShifting());
    EXPECT_GT(torque, 0);
    EXPECT_EQ(drivetrain->ClutchPosition(), 1);
}

TEST_F(DrivetrainTest, TorqueFollowsPowerAndTorqueLimitsAndTheirInitialValuesStay)
{
    const float omegaAtMax = drivetrain->maxRpm * 2 * Math::Pi / 60;
    // Power is torque times angular speed. maxPower is in kilowatts, hence the 1000, and the 0.1 %
    // leaves room for rounding.
    EXPECT_LE(drivetrain->TorqueAt(drivetrain->maxRpm) * omegaAtMax, drivetrain->maxPower * 1000 * 1.001f);
    EXPECT_FLOAT_EQ(drivetrain->TorqueAt(1100), drivetrain->maxTorque);
    const float before = drivetrain->TorqueAt(1100);
    // The curve reads the current limits at every call, so lowering them lowers the torque at
    // once, while the initial values stay as the measure of the undamaged engine.
    drivetrain->maxTorque *= 0.8f; // crash damage
    drivetrain->maxPower *= 0.8f;
    EXPECT_NEAR(drivetrain->TorqueAt(1100), before * 0.8f, 1.0f);
    EXPECT_FLOAT_EQ(drivetrain->InitialMaxTorque(), 1550.0f);
    EXPECT_FLOAT_EQ(drivetrain->InitialMaxPower(), 254.0f);
}

TEST_F(DrivetrainTest, LimiterCutsFuelAndEngineBrakesOffThrottle)
{
    EXPECT_LT(StepFor(0.1f, 1, WheelSpeedFor(drivetrain->maxRpm + 10)), 0); // fuel cut: only the engine's drag
    EXPECT_LT(StepFor(0.1f, 0, WheelSpeedFor(1500)), 0);
    drivetrain->SetGear(1);
    // The wheels turn at 20 rad/s, but in neutral no torque passes to them in spite of full
    // throttle.
    EXPECT_EQ(StepFor(0.5f, 1, 20), 0);
    EXPECT_GT(drivetrain->Rpm(), 1500); // revs freely in neutral
}

TEST_F(DrivetrainTest, AutomaticGearboxShiftsUpWithSpeedAndDownAsItFalls)
{
    drivetrain->automatic = true;
    std::vector<int> gears{drivetrain->Gear()};
    // Moves the wheel speed evenly from one value to the other and notes a gear only when it
    // differs from the last. The ground speeds match the wheel's, so the wheels don't slip.
    auto drive = [&](float from, float to, float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) {
            const float wheelSpeed = from + (to - from) * t / seconds;
            drivetrain->Step(0.02f, 0.8f, 0, 0, wheelSpeed, wheelSpeed * WheelRadius, wheelSpeed * WheelRadius);
            if (drivetrain->Gear() != gears.back()) gears.push_back(drivetrain->Gear());
            EXPECT_LE(drivetrain->Rpm(), drivetrain->maxRpm);
        }
    };
    drive(0, 50, 60); // up to 90 km/h
    const size_t ups = gears.size();
    EXPECT_GE(gears.back(), 12);
    // Strictly rising, so the gearbox may skip gears but not shift back and forth on the way up.
    for (size_t i = 1; i < ups; ++i) EXPECT_GT(gears[i], gears[i - 1]);
    drive(50, 0, 60);
    // Starts at the first gear after the climb and so also compares it with the highest one
    // reached.
    for (size_t i = ups; i < gears.size(); ++i) EXPECT_LT(gears[i], gears[i - 1]);
    EXPECT_EQ(gears.back(), 2);

    // Reverse and neutral are left alone.
    for (int gear : {0, 1}) {
        drivetrain->SetGear(gear);
        StepFor(2, 1, 30);
        EXPECT_EQ(drivetrain->Gear(), gear);
    }
}

TEST_F(DrivetrainTest, AutomaticReverseOnlyWhenAskedFor)
{
    auto hold = [&](float seconds, float throttle, float brake) {
        // Wheel and ground speeds are all 0, so the truck stands still while the pedals are held.
        for (float t = 0; t < seconds; t += 0.02f) drivetrain->Step(0.02f, throttle, brake, 0, 0, 0, 0);
    };
    hold(2, 0, 1); // held on the brake at a standstill: the game's way of parking
    EXPECT_EQ(drivetrain->Gear(), 2);
    drivetrain->automaticReverse = true;
    // The earlier two seconds on the brake don't count towards the delay. Reverse comes somewhere
    // between 0.3 and 0.8 s after the flag is set.
    hold(0.3f, 0, 1);
    EXPECT_EQ(drivetrain->Gear(), 2); // not at the first touch
    hold(0.5f, 0, 1);
    EXPECT_EQ(drivetrain->Gear(), 0);
    // In reverse the pedals trade places: the brake pedal gives the power.
    EXPECT_TRUE(drivetrain->BrakeDrives());
    hold(1, 0.5f, 0); // throttle at a standstill: forward again
    EXPECT_EQ(drivetrain->Gear(), 2);
    EXPECT_FALSE(drivetrain->BrakeDrives());
}

TEST_F(DrivetrainTest, StarterCranksUntilTheEngineRuns)
{
    drivetrain->StopEngine();
    StepFor(2, 0, 0);
    EXPECT_FALSE(drivetrain->EngineRunning());
    EXPECT_LT(drivetrain->Rpm(), 1);
    drivetrain->startEngine = true;
    StepFor(0.5f, 0, 0);
    // The request stays up while the starter turns the engine and is cleared once the engine runs,
    // so others can read it as "cranking".
    EXPECT_TRUE(drivetrain->startEngine);
    EXPECT_LT(drivetrain->Rpm(), drivetrain->minRpm); // cranking: the starter's sound plays
    StepFor(1.5f, 0, 0);
    EXPECT_TRUE(drivetrain->EngineRunning());
    EXPECT_FALSE(drivetrain->startEngine);
    EXPECT_NEAR(drivetrain->Rpm(), drivetrain->minRpm, 1);
}

} // namespace
