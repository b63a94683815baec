/*
 * Drags scripted fingers over a running drive and checks how the outside orbit, the cab view and
 * the pause garage camera answer. A test starts the drive, lets the camera settle, reads a
 * starting angle, moves and lifts the fingers through the fixture's helpers, then compares the new
 * angle or distance. Touches are queued first and seen when the next frame runs, so each helper
 * ends its queuing with a frame.
 */
#include "tests/career/DriveLoopFixture.h"

#include "career/MainGameplay.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Key.h"
#include "platform/math/MathUtil.h"
#include "truck/CamTouchExt.h"
#include "truck/CamTouchGarage.h"
#include "truck/CamTouchInt.h"
#include "truck/CameraController.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The touch cameras of a drive on the game's own content. Fingers are in window pixels from the
// bottom left; the middle of the screen holds no HUD control.
class CameraRigsDriveTest : public DriveLoopTest {
protected:
    // The pressed flags are static and outlive the drive, so a gas press left by one test would
    // leak into the next.
    ~CameraRigsDriveTest() override { InputController::RestartPressed(); }

    static constexpr Vector2 Middle{640, 400};

    // Puts the fingers down, then moves each by its step every frame for `frames` frames; they
    // stay down.
    void Move(const std::vector<Vector2>& from, const std::vector<Vector2>& step, int frames)
    {
        // All fingers are queued before the one frame, so a pinch starts with both down at once.
        for (size_t i = 0; i < from.size(); ++i) In(0).Touch(static_cast<int>(i), TouchPhase::Began, from[i]);
        RunFrame();
        for (int frame = 1; frame <= frames; ++frame) {
            // Positions are counted from the start, not from the last frame: a step of {2, 0} from
            // {640, 400} is at {650, 400} on frame 5.
            for (size_t i = 0; i < from.size(); ++i)
                In(0).Touch(static_cast<int>(i), TouchPhase::Moved, from[i] + step[i] * static_cast<float>(frame));
            RunFrame();
        }
    }

    void LiftAll(int count)
    {
        // Fingers are lifted at the middle wherever their drag ended; the angles checked
        // afterwards rely on the lift itself turning nothing.
        for (int i = 0; i < count; ++i) In(0).Touch(i, TouchPhase::Ended, Middle);
        RunFrame();
    }

    // The middle of a widget, in touch pixels.
    static Vector2 On(const SceneObject& object)
    {
        // Widget rectangles count y from the top, touches from the bottom. On an 800 pixel high
        // screen a rectangle at y 600, 100 high, has its middle at 650 from the top, so the finger
        // goes to 150.
        const ui::PixelRect rect = object.GetComponent<ui::Widget>()->ScreenRect();
        const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
        return {rect.x + rect.width * 0.5f, height - (rect.y + rect.height * 0.5f)};
    }

    void RunUnscaled(double seconds)
    {
        // Counted on the unscaled clock, because the scaled one stands still during a pause and a
        // wait on it would not end.
        const double until = Clock::UnscaledTime() + seconds;
        while (Clock::UnscaledTime() < until) RunFrame();
    }

    // Two separate ranges with their ends included: 13 and 15 pass, 14 does not.
    static bool InBand(float distance) { return (distance >= 7 && distance <= 13) || (distance >= 15 && distance <= 22); }
};

TEST_F(CameraRigsDriveTest, InTheOrbitADragTurnsItAndAPinchBringsItInWithinTheBand)
{
    MainGameplay& main = StartDrive();
    CamTouchExt& orbit = *main.main_camera->cam_exterior;
    ASSERT_EQ(main.main_camera->curr_cam, CameraController::ExteriorMode);
    ASSERT_TRUE(orbit.Enabled());
    RunFor(2);
    const float yaw = orbit.Yaw();

    // Five frames of 2 pixels are 10 pixels, so the orbit turns 5 degrees a pixel.
    Move({Middle}, {{2, 0}}, 5); // 50 degrees round
    LiftAll(1);
    EXPECT_NEAR(Math::DeltaAngle(yaw, orbit.Yaw()), 50, 1e-2f);
    EXPECT_TRUE(InBand(orbit.distance)) << orbit.distance;

    RunFor(1);
    const float before = orbit.distance;
    // The fingers start 200 pixels apart and end 220 apart; spreading them shortens the distance.
    Move({Middle - Vector2{100, 0}, Middle + Vector2{100, 0}}, {{-2, 0}, {2, 0}}, 5); // 20 pixels apart more
    LiftAll(2);
    EXPECT_LT(orbit.distance, before);
    EXPECT_TRUE(InBand(orbit.distance)) << orbit.distance;
    // The distance changes at once but the camera eases towards it, so its real offset is measured
    // only after three seconds.
    RunFor(3);
    const Vector3 offset = orbit.transform().Position() - orbit.target->transform().Position();
    EXPECT_NEAR(offset.Magnitude(), orbit.distance, 0.3f) << "the camera came in, within the band";
    EXPECT_TRUE(InBand(offset.Magnitude())) << offset.Magnitude();
}

TEST_F(CameraRigsDriveTest, ADragThatStartsOnTheAccelerateButtonDrivesWithoutTurningTheOrbit)
{
    MainGameplay& main = StartDrive();
    CamTouchExt& orbit = *main.main_camera->cam_exterior;
    RunFor(2);
    ASSERT_TRUE(main.engine_on);
    const float yaw = orbit.Yaw();
    const SceneObject* accelerate = SceneObject::Find("HUD/Panel_Right/btn_accelerate");
    ASSERT_NE(accelerate, nullptr);

    // Over 60 frames the finger wanders 180 pixels left and 120 up, yet the gas must hold and the
    // orbit must ignore the whole drag.
    Move({On(*accelerate)}, {{-3, 2}}, 60);
    EXPECT_TRUE(InputController::gasPressed);
    EXPECT_GT(main.vController->vehicleSpeed, 1) << "it drives";
    EXPECT_NEAR(orbit.Yaw(), yaw, 1e-3f) << "and the camera stays";
    LiftAll(1);
}

TEST_F(CameraRigsDriveTest, InTheCabADragLooksAroundAndTheViewSettlesOnTheCabASecondLater)
{
    MainGameplay& main = StartDrive();
    CameraController& cameras = *main.main_camera;
    cameras.NextCamera();
    ASSERT_EQ(cameras.curr_cam, CameraController::CabMode);
    CamTouchInt& cab = *cameras.cam_interior;
    ASSERT_TRUE(cab.Enabled());
    RunFor(2);
    const Transform& seat = cab.target->transform();
    // Measured against the seat, so a turn of the truck itself does not count as looking around.
    const auto lookYaw = [&] { return Math::DeltaAngle(seat.EulerAngles().y, cab.transform().EulerAngles().y); };
    ASSERT_NEAR(lookYaw(), 0, 0.05f);

    Move({Middle}, {{8, 0}}, 10); // 80 pixels: 10 degrees right
    LiftAll(1);
    // Short enough to catch the view between its start and the full 10 degrees.
    RunFor(0.2f);
    EXPECT_GT(lookYaw(), 1) << "looking round";
    EXPECT_LT(lookYaw(), 9.5f) << "still easing";
    RunFor(1);
    EXPECT_NEAR(lookYaw(), 10, 0.05f) << "on the cab's axes, offset by the kept angle";
}

TEST_F(CameraRigsDriveTest, InThePauseGarageADragTurnsTheGarageCamera)
{
    MainGameplay& main = StartDrive();
    RunFor(1);
    ASSERT_TRUE(main.GarageCam);
    CamTouchGarage* garage = main.GarageCam->GetComponent<CamTouchGarage>();
    ASSERT_NE(garage, nullptr);
    ASSERT_TRUE(garage->target);

    In(0).Press(Key::Escape);
    // The release comes 0.05 s after the press, and the 0.1 s run below covers both.
    In(0.05).Release(Key::Escape);
    RunUnscaled(0.1);
    ASSERT_TRUE(MainGameplay::paused);
    const float yaw = garage->Yaw();
    const Vector3 seen = garage->transform().Position() - garage->target->transform().Position();
    EXPECT_NEAR(seen.Magnitude(), garage->distance, 1e-2f) << "the truck seen from the orbit's distance";

    Move({Middle}, {{3, 0}}, 10); // 30 degrees round
    LiftAll(1);
    EXPECT_NEAR(garage->Yaw(), yaw + 30, 1e-2f);
    const Vector3 turned = garage->transform().Position() - garage->target->transform().Position();
    // The angle of each offset about the vertical axis; the wrapped difference stays 30 even when
    // the swing crosses 180 degrees.
    const float swung = Math::DeltaAngle(std::atan2(seen.x, seen.z) * Math::Rad2Deg, std::atan2(turned.x, turned.z) * Math::Rad2Deg);
    EXPECT_NEAR(swung, 30, 0.1f) << "the paused clock lets the camera jump to its pose";
}

} // namespace
