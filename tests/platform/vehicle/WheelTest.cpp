/*
 * These tests look at single wheels: the ground they report, grip on different materials, locking
 * and skid marks, the pose of the tyre mesh, and contact after a drop or in the air. Each builds
 * its scene, steps the engine and reads the wheels' state, often on every step because locking or
 * scraping may last only a moment. The braking tests share BrakeFrom, which gathers what happened
 * on the way to a stop.
 */
#include "VehicleTestScene.h"

#include "platform/vehicle/SkidMarks.h"
#include "platform/vehicle/SurfaceTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vehicle_test;

namespace {

// Brakes hard from speed on the given ground; returns the distance to a stop.
struct BrakeRun {
    // Straight line from where the brake went on, in metres.
    float distance = 0;
    bool absSeen = false;
    // True once any wheel has locked on any step.
    bool lockedSeen = false;
    float worstSlip = 0;
};

// Expects a newly built truck, and leaves the brake fully on when it returns. The loop gives up
// after 1000 steps, so for a truck still moving then the distance is only what it had covered.
BrakeRun BrakeFrom(Engine& engine, Truck& truck, float speed)
{
    RunSteps(engine, 50);
    truck.drivetrain->SetGear(10);
    SetRolling(*truck.body, speed);
    // Lets the wheels come up to the imposed speed, so their initial slip is not counted as
    // braking slip.
    RunSteps(engine, 5);
    BrakeRun run;
    const Vector3 start = truck.object->transform().Position();
    truck.driver->answer.brake = 1;
    for (int step = 0; step < 1000 && truck.dynamics->Speed() > 0.05f; ++step) {
        RunSteps(engine, 1);
        run.absSeen = run.absSeen || truck.driver->AbsEngaged();
        for (VehicleWheel* wheel : truck.wheels) {
            run.lockedSeen = run.lockedSeen || wheel->IsLocked();
            run.worstSlip = std::max(run.worstSlip, wheel->SlipVelocity());
        }
    }
    run.distance = Vector3::Distance(truck.object->transform().Position(), start);
    return run;
}

TEST(WheelTest, WheelsReportTheGroundMaterialAndTheTableItsKind)
{
    struct Case {
        const char* material;
        SurfaceKind kind;
    };
    // With an empty name MakeGround adds no GroundMaterial at all, which must read as None. "ice"
    // is a named material the table has no kind of its own for, so it falls to Other.
    for (Case c : {Case{"", SurfaceKind::None}, Case{"road", SurfaceKind::Road}, Case{"grass", SurfaceKind::Grass},
                   Case{"sand", SurfaceKind::Sand}, Case{"offroad", SurfaceKind::Offroad},
                   Case{"ice", SurfaceKind::Other}}) {
        Engine engine;
        MakeGround({0, 0, 0}, 0, c.material);
        Truck truck = MakeTruck({0, WheelRadius, 0});
        auto& table = truck.object->AddComponent<SurfaceTable>();
        RunSteps(engine, 10);
        for (VehicleWheel* wheel : truck.wheels) {
            // Checked first because a wheel off the ground reports an empty name, which would make
            // the checks below misleading.
            ASSERT_TRUE(wheel->IsGrounded()) << c.material;
            EXPECT_EQ(wheel->GroundMaterialName(), c.material);
            EXPECT_EQ(table.KindOf(wheel->GroundMaterialName()), c.kind) << c.material;
        }
    }
}

TEST(WheelTest, LooseGroundBrakesLongerThanRoad)
{
    float previous = 0;
    // The order matters: each ground must take at least 5% longer than the one before. After 20 m
    // on one, the next must exceed 21 m. The first only has to exceed zero.
    for (const char* material : {"road", "offroad", "grass", "sand"}) {
        Engine engine;
        MakeGround({0, 0, 0}, 0, material);
        Truck truck = MakeTruck({0, WheelRadius, 0});
        truck.object->AddComponent<SurfaceTable>();
        const float distance = BrakeFrom(engine, truck, 15).distance;
        EXPECT_GT(distance, previous * 1.05f) << material;
        previous = distance;
    }
}

TEST(WheelTest, AbsKeepsTheWheelsTurningWithoutItTheyLockAndMarkTheRoad)
{
    for (bool abs : {true, false}) {
        Engine engine;
        MakeGround();
        Truck truck = MakeTruck({0, WheelRadius, 0});
        truck.driver->absEnabled = abs;
        auto& marks = SceneObject::Create("SkidMarks").AddComponent<SkidMarks>();
        // Has to be connected before the braking run, or the marks would stay empty in both cases.
        truck.dynamics->skidMarks = &marks;
        const BrakeRun run = BrakeFrom(engine, truck, 20);
        EXPECT_EQ(run.absSeen, abs);
        EXPECT_EQ(run.lockedSeen, !abs);
        if (abs) {
            EXPECT_EQ(marks.Version(), 0u); // rolling tyres leave nothing
            EXPECT_LT(run.worstSlip, 2.5f);
        } else {
            EXPECT_GT(run.worstSlip, 15.0f); // sliding at nearly the whole speed
            ASSERT_GT(marks.Version(), 20u);
            // The marks form strips: each section after the first follows one of its own wheel.
            int joined = 0;
            for (const SkidMarkSection& section : marks.Sections()) {
                // Find gives null where a strip begins, so only sections with a predecessor are
                // counted.
                if (const SkidMarkSection* before = marks.Find(section.previousSerial)) {
                    ++joined;
                    // Wheels on opposite sides are at least 1.9 m apart, so a link across to
                    // another wheel's strip would break this limit.
                    EXPECT_LT(Vector3::Distance(before->position, section.position), 1.0f);
                }
            }
            // 20 sections less one strip start for each of the four wheels leaves 16.
            EXPECT_GT(joined, 16);
        }
    }
}

TEST(WheelTest, TyreMeshIsPosedAtTheWheelSteeredAndSpun)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius, 0});
    // The front left wheel is steered but not driven, so only rolling on the road turns it and its
    // spin can be compared with the distance.
    VehicleWheel& front = *truck.wheels[0];
    SceneObject& tyre = SceneObject::Create("Tyre");
    tyre.transform().SetParent(&front.transform(), false);
    front.visual = &tyre;
    truck.driver->answer.throttle = 0.5f;
    truck.driver->answer.steering = 1;
    float lastSpin = 0, turned = 0, travelled = 0;
    Vector3 lastCentre = front.WorldCenter();
    for (int step = 0; step < 100; ++step) {
        RunSteps(engine, 1);
        // Adds the forward turn across the wrap at 360: from 350 to 10 degrees is -340 + 360 = 20.
        // This holds only while the wheel rolls forward and turns less than once a step.
        turned += std::fmod(front.SpinAngle() - lastSpin + 360.0f, 360.0f);
        lastSpin = front.SpinAngle();
        // The first centre was read before any step had run, so the move away from it is left out.
        if (step > 0) travelled += Vector3::Distance(front.WorldCenter(), lastCentre);
        lastCentre = front.WorldCenter();
    }
    EXPECT_LT(Vector3::Distance(tyre.transform().Position(), front.WorldCenter()), 1e-3f);
    EXPECT_NEAR(front.SteerAngle(), truck.driver->maxSteerAngle, 1e-3f);
    const Vector3 axle = tyre.transform().Right();
    // The mesh spins about its axle, so only its right axis is free of the spin. Right crossed
    // with up gives forward, and the inverse rotation takes out the truck's own heading, leaving
    // the steer angle.
    const Vector3 heading = truck.object->transform().Rotation().Inverse() * Vector3::Cross(axle, Vector3::up);
    EXPECT_NEAR(std::atan2(heading.x, heading.z) * Math::Rad2Deg, front.SteerAngle(), 1.0f);
    // Rolled as far as the wheel went.
    ASSERT_GT(travelled, 1.0f);
    // Arc length is angle in radians times radius: one full turn is 6.28 * 0.52 = 3.27 m.
    EXPECT_NEAR(turned * Math::Deg2Rad * WheelRadius, travelled, travelled * 0.1f);
}

TEST(WheelTest, BottomingOutOnALandingScrapesTheRims)
{
    Engine engine;
    MakeGround();
    // A 3 m fall lands at about 7.7 m/s, enough to use up the suspension travel.
    Truck truck = MakeTruck({0, WheelRadius + 3.0f, 0});
    bool scraped = false, airborne = false;
    for (int step = 0; step < 100; ++step) {
        RunSteps(engine, 1);
        for (VehicleWheel* wheel : truck.wheels) {
            scraped = scraped || wheel->IsRimScraping();
            airborne = airborne || !wheel->IsGrounded();
            // A wheel in the air must not keep the name of ground it touched earlier. The airborne
            // check after the loop proves that this branch ran.
            if (!wheel->IsGrounded()) {
                EXPECT_TRUE(wheel->GroundMaterialName().empty());
            }
        }
    }
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(scraped);
    for (VehicleWheel* wheel : truck.wheels) {
        // The state after the last step: scraping must end once the springs carry the truck again.
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_FALSE(wheel->IsRimScraping()); // at rest again
    }
    EXPECT_GT(truck.object->transform().Up().y, 0.99f);
}

// A truck held frozen (kinematic) with its wheels off the ground: they follow the body and stand on nothing.
TEST(WheelTest, AFrozenTruckInTheAirStepsItsWheelsWithoutGround)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius + 3.0f, 0});
    // Set before the first step, so the truck never starts to fall and the wheels have no earlier
    // contact to report.
    truck.body->isKinematic = true;
    RunSteps(engine, 5);
    for (VehicleWheel* wheel : truck.wheels) {
        EXPECT_FALSE(wheel->IsGrounded());
        EXPECT_EQ(wheel->GroundCollider(), nullptr);
    }
}

} // namespace
