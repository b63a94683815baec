/*
 * One coupled truck and trailer go through a whole drive: pull away, turn, straighten, stop and
 * rest. The phases share one engine and build on each other, so their order matters. Hitch angle
 * and gap are sampled after every step, because a swing could come and go between the checks.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vehicle_test;

namespace {

// The trailer's heading as the truck sees it, degrees.
float HitchYaw(const Truck& truck, const Trailer& trailer)
{
    const Vector3 along = truck.object->transform().Rotation().Inverse() * trailer.object->transform().Forward();
    // Zero when in line, positive when the trailer's nose points to the truck's right.
    return std::atan2(along.x, along.z) * Math::Rad2Deg;
}

// MakeTrailer puts the trailer's root at the hitch point, so this distance is zero while the joint
// holds and grows as it is pulled apart.
float HitchGap(const Truck& truck, const Trailer& trailer)
{
    return Vector3::Distance(truck.object->transform().TransformPoint(HitchOnTruck), trailer.object->transform().Position());
}

TEST(TrailerTest, PullsAwayTurnsAndStopsWithoutThePairOscillating)
{
    Engine engine;
    MakeGround();
    Truck truck = MakeTruck({0, WheelRadius, 0});
    Trailer trailer = MakeTrailer(truck);
    float worstGap = 0, worstYaw = 0;
    // The worst values are never reset: they run on through all the phases driven with this.
    auto drive = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            RunSteps(engine, 1);
            worstGap = std::max(worstGap, HitchGap(truck, trailer));
            worstYaw = std::max(worstYaw, std::abs(HitchYaw(truck, trailer)));
        }
    };
    drive(50);
    // Pulls away straight.
    truck.driver->answer.throttle = 0.6f;
    drive(750);
    EXPECT_GT(truck.object->transform().Position().z, 40);
    // Has to be checked before the turn, which raises worstYaw for good.
    EXPECT_LT(worstYaw, 1.0f);
    EXPECT_GT(trailer.body->Velocity().z, 4);
    // A steady turn, the trailer swinging in behind.
    truck.driver->answer.throttle = 0.3f;
    truck.driver->answer.steering = 0.5f;
    drive(500);
    // The lower bound shows that the trailer really swung; the upper one rules out folding up.
    EXPECT_GT(worstYaw, 10.0f);
    EXPECT_LT(worstYaw, 60.0f);
    // Straight again: the swing settles.
    truck.driver->answer.steering = 0;
    drive(750);
    // Reads the present angle, since worstYaw still holds the turn's.
    EXPECT_LT(std::abs(HitchYaw(truck, trailer)), 2.0f);
    // Stop, and hold.
    truck.driver->answer.throttle = 0;
    truck.driver->answer.brake = 1;
    drive(300);
    EXPECT_LT(truck.dynamics->Speed(), 0.05f);
    EXPECT_LT(trailer.dynamics->Speed(), 0.05f);
    // At rest the pair neither rocks nor swings.
    const float restYaw = HitchYaw(truck, trailer);
    const Vector3 restTrailer = trailer.object->transform().Position();
    float swing = 0;
    for (int i = 0; i < 250; ++i) {
        RunSteps(engine, 1);
        // Measured from the resting angle, which need not be exactly zero after the turn.
        swing = std::max(swing, std::abs(HitchYaw(truck, trailer) - restYaw));
    }
    EXPECT_LT(swing, 0.1f);
    EXPECT_LT(Vector3::Distance(trailer.object->transform().Position(), restTrailer), 0.01f);
    EXPECT_LT(worstGap, 0.05f);
}

} // namespace
