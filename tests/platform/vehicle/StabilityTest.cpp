#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vehicle_test;

namespace {

// Watches a body for a while: how far it strays and how fast it ever goes.
struct Watch {
    Vector3 start;
    float strayed = 0;
    float fastest = 0;
    float fastestVertical = 0;
    float lowestUp = 1;
    float heightSwing = 0; // how far it rose or sank from where it began

    void Begin(const Truck& truck) { start = truck.object->transform().Position(); }
    void Sample(const Truck& truck)
    {
        strayed = std::max(strayed, Vector3::Distance(truck.object->transform().Position(), start));
        fastest = std::max(fastest, truck.body->Velocity().Magnitude());
        fastestVertical = std::max(fastestVertical, std::abs(truck.body->Velocity().y));
        lowestUp = std::min(lowestUp, truck.object->transform().Up().y);
        heightSwing = std::max(heightSwing, std::abs(truck.object->transform().Position().y - start.y));
    }
};

void RunWatched(Engine& engine, const Truck& truck, Watch& watch, int steps)
{
    for (int i = 0; i < steps; ++i) {
        RunSteps(engine, 1);
        watch.Sample(truck);
    }
}

TEST(StabilityTest, HandbrakeHoldsOnATenPercentSlope)
{
    const float slope = std::atan(0.1f) * Math::Rad2Deg;
    for (float heading : {0.0f, 180.0f}) { // facing uphill, then downhill
        Engine engine;
        MakeGround({0, 0, 0}, slope);
        const Quaternion pose = Quaternion::AngleAxis(-slope, Vector3::right) * Quaternion::AngleAxis(heading, Vector3::up);
        Truck truck = MakeTruck({0, WheelRadius, 0}, pose);
        truck.drivetrain->startGear = 1;
        truck.driver->answer.handbrake = 1;
        RunSteps(engine, 100); // settle on the springs
        Watch watch;
        watch.Begin(truck);
        RunWatched(engine, truck, watch, 500);
        EXPECT_LT(watch.strayed, 0.02f) << "heading " << heading;
        EXPECT_LT(watch.fastest, 0.02f) << "heading " << heading;
    }
}

TEST(StabilityTest, BrakingAtAStandstillStaysStill)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius, 0});
    truck.driver->answer.throttle = 0.6f;
    RunSteps(engine, 150); // pull away, then stop and hold on the foot brake
    truck.driver->answer = {};
    truck.driver->answer.brake = 1;
    RunSteps(engine, 200);
    Watch watch;
    watch.Begin(truck);
    RunWatched(engine, truck, watch, 500);
    EXPECT_LT(watch.strayed, 0.005f);
    EXPECT_LT(watch.fastest, 0.01f);
}

TEST(StabilityTest, CoastingSlowsUnderRollingResistanceAndAirDrag)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius, 0});
    truck.drivetrain->startGear = 1; // neutral: nothing but the road and the air
    RunSteps(engine, 50);
    SetRolling(*truck.body, 80 / 3.6f);
    RunSteps(engine, 500);
    const float kmh = KilometresPerHour(truck.dynamics->Speed());
    EXPECT_LT(kmh, 75);
    EXPECT_GT(kmh, 55);
}

TEST(StabilityTest, KinematicSpellMidDriveHandsBackCalmly)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius, 0});
    truck.driver->answer.throttle = 0.7f;
    RunSteps(engine, 600);
    ASSERT_GT(truck.dynamics->Speed(), 8);
    // Moved by hand, as remote trucks are, for a second.
    truck.body->isKinematic = true;
    for (int i = 0; i < 50; ++i) {
        truck.object->transform().Translate({0, 0, 0.3f}, Space::World);
        RunSteps(engine, 1);
        EXPECT_TRUE(truck.wheels[0]->IsGrounded());
    }
    truck.body->isKinematic = false;
    Watch watch;
    watch.Begin(truck);
    RunWatched(engine, truck, watch, 300);
    EXPECT_LT(watch.fastestVertical, 1.0f);
    EXPECT_GT(watch.lowestUp, 0.98f);
    EXPECT_GT(truck.dynamics->Speed(), 3); // drives on
}

TEST(StabilityTest, TeleportAndVelocityOverwriteMidDrive)
{
    struct Case {
        bool keepVelocity;
        float yaw;
        Vector3 target; // with room ahead to drive on
    };
    for (Case c : {Case{true, 180, {-60, 0, 2500}}, Case{false, 0, {80, 0, 300}}}) {
        Engine engine;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        truck.driver->answer.throttle = 0.8f;
        RunSteps(engine, 500);
        const Vector3 target{c.target.x, truck.object->transform().Position().y + 0.05f, c.target.z};
        truck.body->Teleport(target, Quaternion::AngleAxis(c.yaw, Vector3::up));
        if (!c.keepVelocity) {
            truck.body->SetVelocity(Vector3::zero); // a rescue
            truck.body->SetAngularVelocity(Vector3::zero);
        } else {
            truck.body->SetVelocity(truck.object->transform().Forward() * truck.dynamics->Speed()); // a map switch
        }
        Watch watch;
        watch.Begin(truck);
        RunWatched(engine, truck, watch, 100);
        EXPECT_LT(watch.fastestVertical, 1.5f) << c.yaw; // dropped 5 cm: lands at about 1 m/s
        EXPECT_GT(watch.lowestUp, 0.98f) << c.yaw;
        // Up past 90 km/h, then the speed limiter's overwrite every frame: held at 25 m/s in
        // its own direction, as the game holds it.
        truck.driver->answer.throttle = 1;
        for (int step = 0; step < 2500 && truck.dynamics->Speed() < 25.5f; ++step) RunSteps(engine, 1);
        ASSERT_GE(truck.dynamics->Speed(), 25.5f) << c.yaw;
        truck.driver->answer.throttle = 0.2f;
        Watch limited;
        limited.Begin(truck);
        for (int frame = 0; frame < 300; ++frame) {
            truck.body->SetVelocity(truck.object->transform().Forward() * 25.0f);
            engine.RunFrame();
            limited.Sample(truck);
        }
        EXPECT_NEAR(truck.dynamics->Speed(), 25, 1) << c.yaw;
        // The overwrite carries the body's pitch into its velocity; the springs must soak that up.
        EXPECT_LT(limited.heightSwing, 0.1f) << c.yaw;
        EXPECT_GT(limited.lowestUp, 0.99f) << c.yaw;
        // Then stopped, it stays put: nothing left over from the jumps.
        truck.driver->answer.throttle = 0;
        truck.driver->answer.brake = 1;
        RunSteps(engine, 400);
        Watch still;
        still.Begin(truck);
        RunWatched(engine, truck, still, 200);
        EXPECT_LT(still.strayed, 0.005f) << c.yaw;
    }
}

} // namespace
