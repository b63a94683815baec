/*
 * Drives the real truck at walking pace and turns the on-screen wheel by a quarter, once with a
 * finger and once with the mouse, to check the whole path from pointer to wheel angle to steering
 * to heading. OnWheel and Put produce the pointer input, while KeepWalkingPace works the
 * accelerator and runs the frames. Letting go must bring the wheel, the steering and the truck's
 * course back to straight.
 */
#include "tests/career/DriveLoopFixture.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/input/Key.h"
#include "platform/math/MathUtil.h"
#include "truck/InputController.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The on-screen wheel steering the truck of a real drive in the wheel driving mode, on the game's
// own content, turned by a scripted finger or by the mouse.
class TouchSteeringWheelDriveTest : public DriveLoopTest {
protected:
    enum class Hand { Finger, Mouse };

    // A point on the wheel, `degrees` clockwise from its top, in window pixels from the bottom left.
    static Vector2 OnWheel(const TouchSteeringWheel& wheel, float degrees)
    {
        // Sine goes to x and cosine to y because the angle starts at the top and runs clockwise: 0
        // degrees is 100 pixels above the centre, 90 degrees 100 pixels to its right.
        const float radians = degrees * Math::Deg2Rad;
        return wheel.wheelCenter + Vector2{std::sin(radians), std::cos(radians)} * 100.0f;
    }

    void Put(Hand hand, TouchPhase phase, Vector2 at)
    {
        if (hand == Hand::Finger) {
            In(0).Touch(0, phase, at);
            return;
        }
        // The pointer moves before the button changes, so the press lands on the wheel and not
        // where the mouse was last.
        In(0).MouseTo(at);
        if (phase == TouchPhase::Began) In(0).Press(Key::Mouse0);
        if (phase == TouchPhase::Ended) In(0).Release(Key::Mouse0);
    }

    // Runs frames with the accelerator pressed below walking pace and let go above it.
    void KeepWalkingPace(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) {
            const bool slow = main_->vController->vehicleSpeed < WalkingPace;
            // The key is sent only when it has to change. The state outlives the call, so W may
            // still be held when this returns and the next call carries on from there.
            if (slow != pressingGas_) {
                if (slow) In(0).Press("w");
                else In(0).Release("w");
                pressingGas_ = slow;
            }
            RunFrame();
        }
    }
    static constexpr float WalkingPace = 6;  // km/h

    float Heading() const { return main_->tempVehicle->transform().EulerAngles().y; }

    bool pressingGas_ = false;
};

TEST_F(TouchSteeringWheelDriveTest, AQuarterTurnClockwiseSteersRightUntilLetGo)
{
    for (Hand hand : {Hand::Finger, Hand::Mouse}) {
        SCOPED_TRACE(hand == Hand::Finger ? "a finger" : "the mouse");
        // The order matters: the mode is stored after the store is emptied and before the drive
        // starts and reads it.
        FreshStore();
        Level::SetDrivingMode(2);
        MainGameplay& main = StartDrive();
        // A "held" left over from the finger's round would keep the helper from pressing W in the
        // new drive.
        pressingGas_ = false;
        VehicleController& truck = *main.vController;
        const TouchSteeringWheel& wheel = *main.steering_wheel;
        ASSERT_TRUE(wheel.visible) << "the wheel mode shows the wheel";
        RunFor(0.6f);
        ASSERT_TRUE(main.engine_on);
        KeepWalkingPace(4);
        ASSERT_GT(truck.vehicleSpeed, WalkingPace / 2) << "under way";
        const float straight = Heading();

        Put(hand, TouchPhase::Began, OnWheel(wheel, 0));
        RunFrame();
        ASSERT_TRUE(wheel.wheelBeingHeld);
        for (float degrees = 10; degrees <= 90; degrees += 10) {
            Put(hand, TouchPhase::Moved, OnWheel(wheel, degrees));
            RunFrame();
        }
        KeepWalkingPace(3);
        // Clockwise counts as negative for the wheel's angle but as positive for the steering: -90
        // degrees gives 0.18.
        EXPECT_NEAR(wheel.GetAngle(), -90, 1e-3f);
        ASSERT_LT(truck.vehicleSpeed, 25) << "slow enough for the wheel to steer unsoftened";
        EXPECT_NEAR(truck.steer, 0.18f, 1e-4f);
        EXPECT_NEAR(truck.LatestInput().steering, 0.18f, 1e-4f) << "the wheel mode steers with the wheel";
        EXPECT_TRUE(InputController::CheckSomethingPressed()) << "the touch cameras leave the drag alone";
        // DeltaAngle takes the short way round, so a turn across 0 degrees, say from 359 to 3,
        // counts as 4.
        const float turned = Math::DeltaAngle(straight, Heading());
        EXPECT_GT(turned, 2) << "the truck heads to the right";

        Put(hand, TouchPhase::Ended, OnWheel(wheel, 90));
        // At 200 degrees a second the wheel is about 20 degrees on its way back by now, and the
        // 0.5 seconds in all are enough for the full 90.
        RunFor(0.1f);
        EXPECT_FALSE(wheel.wheelBeingHeld);
        EXPECT_GT(wheel.GetAngle(), -90);
        RunFor(0.4f);  // 90 degrees at 200 a second
        EXPECT_EQ(wheel.GetAngle(), 0);
        EXPECT_EQ(truck.steer, 0);
        EXPECT_FALSE(InputController::CheckSomethingPressed());
        KeepWalkingPace(1);  // the truck's own wheels straighten
        const float settled = Heading();
        KeepWalkingPace(2);
        EXPECT_LT(std::fabs(Math::DeltaAngle(settled, Heading())), 0.5f) << "it runs straight on";
    }
}

}  // namespace
