/*
 * Each test drives MakeTruck's truck on flat ground from plain driver fields and compares the
 * motion with hand-worked physics. Tests with several cases build a new Engine, ground and truck
 * for each case, while the shifting test uses the fixture's own engine and ground. The order is
 * the same throughout: build, set the drivetrain or driver, step the engine, then read speed, gear
 * or position. Durations come from the engine's fixedTime, so they don't depend on how long a
 * frame takes.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vehicle_test;

namespace {

class DrivingTest : public ::testing::Test {
protected:
    // The engine member is already constructed when SetUp runs, so the ground has a world to go
    // into.
    void SetUp() override { MakeGround(); }

    // Frames until the condition holds or the time runs out; returns the seconds taken.
    template <class Condition> float RunUntil(Condition done, float limit)
    {
        const double start = engine.ClockValues().fixedTime;
        while (!done() && engine.ClockValues().fixedTime - start < limit) engine.RunFrame();
        return static_cast<float>(engine.ClockValues().fixedTime - start);
    }

    Engine engine;
};

TEST_F(DrivingTest, TopSpeedInEachGearIsWhereTheLimiterCuts)
{
    for (int gear : {2, 4, 7}) {
        // A new engine for each gear, so no truck or clock time carries over. The ground from
        // SetUp belongs to the fixture's engine and has to be laid again.
        Engine fresh;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        // With the automatic off the gearbox stays in startGear, so full throttle runs into the
        // limiter instead of shifting up.
        truck.drivetrain->automatic = false;
        truck.drivetrain->startGear = gear;
        truck.driver->answer.throttle = 1;
        RunSteps(fresh, 1000);
        const float ratio = truck.drivetrain->RatioOf(gear) * truck.drivetrain->finalDriveRatio;
        // Engine rpm to rad/s, divided by the overall ratio for the wheel's rate, times the radius
        // for road speed. For example, 2000 rpm through a ratio of 10 is 209.4 / 10 = 20.9 rad/s,
        // or 10.9 m/s.
        const float limiterSpeed = truck.drivetrain->maxRpm * 2 * Math::Pi / 60 / ratio * WheelRadius;
        EXPECT_NEAR(truck.dynamics->Speed(), limiterSpeed, limiterSpeed * 0.04f) << "gear " << gear;
        EXPECT_GT(truck.drivetrain->Rpm(), truck.drivetrain->maxRpm * 0.95f) << "gear " << gear;
        EXPECT_EQ(truck.drivetrain->Gear(), gear);
    }
}

TEST_F(DrivingTest, ReachesNinetyOnTheFlatInAPlausibleTime)
{
    struct Case {
        bool withTrailer;
        float fastest, slowest; // seconds from rest to 90 km/h
    };
    // The trailer raises the mass from 7 t to 40 t, hence the much later window.
    for (Case c : {Case{false, 10, 45}, Case{true, 40, 150}}) {
        Engine fresh;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        if (c.withTrailer) MakeTrailer(truck);
        truck.driver->answer.throttle = 1;
        // The throttle is already down during these steps; the timing starts after them.
        RunSteps(fresh, 25);
        const double start = fresh.ClockValues().fixedTime;
        // The 200 s cap lies above both slowest bounds, so a truck that never reaches 90 fails the
        // check below instead of looping forever.
        while (KilometresPerHour(truck.dynamics->Speed()) < 90 && fresh.ClockValues().fixedTime - start < 200)
            fresh.RunFrame();
        const double seconds = fresh.ClockValues().fixedTime - start;
        EXPECT_GT(seconds, c.fastest) << (c.withTrailer ? "with trailer" : "tractor alone");
        EXPECT_LT(seconds, c.slowest) << (c.withTrailer ? "with trailer" : "tractor alone");
        EXPECT_GE(truck.drivetrain->Gear(), 11);
        EXPECT_LT(std::abs(truck.object->transform().Position().x), 1.0f); // straight on
    }
}

TEST_F(DrivingTest, BrakingDistanceFromEightyKilometresPerHour)
{
    struct Case {
        bool withTrailer;
        bool jointOnTrailer; // the trailer finds the brakes through its own joint
        float shortest, longest; // metres
    };
    // From v * v / (2 * distance) with v = 22.2 m/s, 45 m means a mean deceleration of about 5.5
    // m/s², and 60 m about 4.1 m/s².
    for (Case c : {Case{false, false, 20, 45}, Case{true, false, 25, 60}, Case{true, true, 25, 60}}) {
        Engine fresh;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        // Its pointers stay null without a trailer, so each use below is guarded by withTrailer.
        Trailer trailer;
        if (c.withTrailer) trailer = MakeTrailer(truck, c.jointOnTrailer);
        RunSteps(fresh, 50);
        truck.drivetrain->SetGear(10);
        const float speed = 80 / 3.6f;
        SetRolling(*truck.body, speed);
        // SetRolling changes only the body it is given. Without this the moving tractor would jerk
        // a standing 33 t trailer through the joint.
        if (c.withTrailer) SetRolling(*trailer.body, speed);
        // A few steps for the wheels to take up the imposed speed before the distance is measured.
        RunSteps(fresh, 10);
        const Vector3 start = truck.object->transform().Position();
        truck.driver->answer.brake = 1;
        float worstHitchYaw = 0;
        const double began = fresh.ClockValues().fixedTime;
        while (truck.dynamics->Speed() > 0.05f && fresh.ClockValues().fixedTime - began < 20) {
            RunSteps(fresh, 1);
            if (c.withTrailer) {
                // The trailer's forward direction in the truck's frame: in line it is (0, 0, 1)
                // and the angle is 0, while x = 0.05 gives about 2.9 degrees, just inside the
                // limit.
                const Vector3 along = truck.object->transform().Rotation().Inverse() * trailer.object->transform().Forward();
                worstHitchYaw = std::max(worstHitchYaw, std::abs(std::atan2(along.x, along.z)) * Math::Rad2Deg);
            }
        }
        const float distance = Vector3::Distance(truck.object->transform().Position(), start);
        const char* name = !c.withTrailer ? "tractor alone" : c.jointOnTrailer ? "joint on trailer" : "with trailer";
        EXPECT_GT(distance, c.shortest) << name;
        EXPECT_LT(distance, c.longest) << name;
        EXPECT_LT(std::abs(truck.object->transform().Position().x), 0.5f) << name;
        EXPECT_LT(worstHitchYaw, 3.0f) << name; // no jackknife
    }
}

TEST_F(DrivingTest, SteadyTurnFollowsTheSteeringGeometry)
{
    struct Case {
        float steering, speed; // input, m/s
    };
    for (Case c : {Case{0.5f, 5.5f}, Case{0.3f, 8.0f}}) {
        Engine fresh;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        truck.driver->answer.steering = c.steering;
        float yawRate = 0, speed = 0, lowestUp = 1;
        // The throttle is proportional to the missing speed: full from 2 m/s short, 0.5 at 1 m/s
        // short, nothing at or above the target. Holding speed needs some throttle, so the truck
        // settles slightly below it, which the 0.5 m/s tolerance allows.
        for (int frame = 0; frame < 1500; ++frame) {
            // The driver holds the speed with the throttle.
            truck.driver->answer.throttle = std::clamp((c.speed - truck.dynamics->Speed()) * 0.5f, 0.0f, 1.0f);
            fresh.RunFrame();
            // The early frames are the run-up. Speed and yaw rate keep the last frame's values,
            // lowestUp the worst after frame 1000.
            if (frame > 1000) {
                yawRate = std::abs(truck.body->AngularVelocity().y);
                speed = truck.dynamics->Speed();
                lowestUp = std::min(lowestUp, truck.object->transform().Up().y);
            }
        }
        const float angle = c.steering * truck.driver->maxSteerAngle * Math::Deg2Rad;
        // The turning radius if the tyres did not slip: at 20 degrees of steer, 3.8 / 0.364 = 10.4
        // m. The window is wider upwards, since slipping front tyres widen the turn.
        const float geometric = Wheelbase / std::tan(angle);
        const float radius = speed / yawRate;
        EXPECT_NEAR(speed, c.speed, 0.5f) << c.steering;
        EXPECT_GT(radius, geometric * 0.9f) << c.steering;
        EXPECT_LT(radius, geometric * 1.5f) << c.steering;
        EXPECT_GT(lowestUp, 0.97f) << c.steering; // leans, never tips
    }
}

TEST_F(DrivingTest, AutomaticShiftsUpAndDownAndAsksForOneSoundPerChange)
{
    Truck truck = MakeTruck({0, WheelRadius, 0});
    Drivetrain& drivetrain = *truck.drivetrain;
    // One step before the first gear is recorded, so the list starts from the gear the drivetrain
    // has actually taken.
    RunSteps(engine, 1);
    std::vector<int> gears{drivetrain.Gear()};
    int sounds = 0;
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            RunSteps(engine, 1);
            if (drivetrain.Gear() != gears.back()) gears.push_back(drivetrain.Gear());
            // The test stands in for the sound player: it clears the request and reports it
            // played, so one request is not counted again on the next step.
            if (drivetrain.shiftSoundRequested) {
                ++sounds;
                drivetrain.shiftSoundRequested = false;
                drivetrain.shiftSoundPlayed = true;
            }
        }
    };
    truck.driver->answer.throttle = 1;
    run(1000);
    // The count includes the starting gear, so 6 entries mean five upshifts.
    const size_t ups = gears.size();
    ASSERT_GE(ups, 6u);
    for (size_t i = 1; i < ups; ++i) EXPECT_GT(gears[i], gears[i - 1]);
    truck.driver->answer.throttle = 0;
    truck.driver->answer.brake = 0.3f;
    run(1000);
    ASSERT_GT(gears.size(), ups);
    // Starts at the first entry after the climb, so the first downshift is compared with the top
    // gear reached.
    for (size_t i = ups; i < gears.size(); ++i) EXPECT_LT(gears[i], gears[i - 1]);
    EXPECT_EQ(drivetrain.Gear(), 2);
    // The first entry is no change: gears 2, 3, 4, 3, 2 are five entries, four changes and four
    // sounds.
    EXPECT_EQ(sounds, static_cast<int>(gears.size()) - 1);
}

} // namespace
