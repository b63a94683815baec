/*
 * Checks the truck's gear stepper twice: as a bare table of next gears, and on a real drivetrain
 * run frame by frame. The driving fixture turns the wheels at the speed that holds a wanted rpm,
 * lets one engine frame pass and notes any gear change with its time. Both ends of the sequence
 * are reached this way.
 */
#include "truck/TruckTransmission.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/vehicle/Drivetrain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TruckTransmissionTest, StepsOnePlaceAlongItsSequenceAndStopsAtTheEnds)
{
    struct Case {
        int gear, up, down;
    };
    // The sequence is 3, 5, 7, 9, 10, 11, 12, 13, so 9 goes up to 10 but down to 7. Gears outside
    // it, here 2, 4 and 0, come back unchanged.
    const Case cases[] = {{3, 5, 3}, {5, 7, 3}, {9, 10, 7}, {12, 13, 11}, {13, 13, 12}, {2, 2, 2}, {4, 4, 4}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TruckTransmission::StepUp(c.gear), c.up) << c.gear;
        EXPECT_EQ(TruckTransmission::StepDown(c.gear), c.down) << c.gear;
    }
}

class TruckTransmissionDrivingTest : public ::testing::Test {
protected:
    TruckTransmissionDrivingTest()
    {
        SceneObject& truck = SceneObject::Create("Truck");
        drivetrain = &truck.AddComponent<Drivetrain>();
        drivetrain->automatic = false; // only the stepper shifts here
        drivetrain->shiftTime = 0.1f;
        transmission = &truck.AddComponent<TruckTransmission>();
        transmission->drivetrain = drivetrain;
        transmission->MinEngineRPM = 900;
    }

    // Runs frames with the engine held at rpm (the wheels turning to match the current gear) and
    // returns each gear the stepper went to, with the frame-clock time of the change.
    std::vector<std::pair<int, float>> RunAt(float rpm, int frames)
    {
        std::vector<std::pair<int, float>> changes;
        for (int i = 0; i < frames; ++i) {
            // Turns rpm into wheel speed in radians per second. The ratio is read anew on each
            // pass, so the engine stays at rpm after a shift.
            const float wheel = rpm / (drivetrain->CurrentRatio() * drivetrain->finalDriveRatio) * 2 * Math::Pi / 60;
            drivetrain->Step(0.02f, 0, 0, 0, wheel, 10, 10);
            const int before = drivetrain->Gear();
            engine.RunFrame();
            if (drivetrain->Gear() != before) changes.emplace_back(drivetrain->Gear(), Clock::Time());
        }
        return changes;
    }

    Engine engine;
    Drivetrain* drivetrain = nullptr;
    TruckTransmission* transmission = nullptr;
};

TEST_F(TruckTransmissionDrivingTest, StartsInThirdAndStepsByRpmOncePerShiftTime)
{
    engine.RunFrame();
    EXPECT_EQ(drivetrain->Gear(), 3) << "before the first frame";
    const auto up = RunAt(2000, 120);
    // Eight places in the sequence leave seven steps between third and thirteenth.
    ASSERT_EQ(up.size(), 7u);
    float last = 0;
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(up[i].first, TruckTransmission::Sequence[i + 1]);
        EXPECT_GT(up[i].second - last, drivetrain->shiftTime);
        last = up[i].second;
    }
    EXPECT_TRUE(RunAt(1200, 30).empty()) << "between the limits it holds";
    const auto down = RunAt(800, 120);
    ASSERT_EQ(down.size(), 7u);
    EXPECT_EQ(down.back().first, 3) << "third stays";
}

} // namespace
