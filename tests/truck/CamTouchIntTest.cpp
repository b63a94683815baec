/*
 * Tests the cab camera, first its static angle clamp and then the whole rig under finger input.
 * Drags change the view angles kept relative to the cab anchor, a pinch slides the eye along the
 * view, and a double tap sets the angles back to zero. The view eases for a second after a drag
 * and then locks to the cab, so most checks run 1.5 seconds first to read the settled pose.
 */
#include "truck/CamTouchInt.h"

#include "platform/math/MathUtil.h"
#include "tests/truck/CameraRigFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(CamTouchIntClampAngleTest, OneTurnBackBeyondAFullTurnThenTheLimits)
{
    struct Case {
        const char* what;
        float angle, min, max, expected;
    };
    // An angle beyond 360 either way is moved back by a single turn before the limits apply. So
    // 370 becomes 10 and passes, while 725 becomes 365 and is cut to 40. 350 is not beyond a turn,
    // so it goes straight to the upper limit instead of becoming -10.
    const Case cases[] = {
        {"inside", 10, -35, 40, 10},
        {"below", -50, -35, 40, -35},
        {"above", 50, -35, 40, 40},
        {"a full turn up is not folded", 360, -400, 400, 360},
        {"just past a turn down", -361, -35, 40, -1},
        {"just past a turn up", 361, -35, 40, 1},
        {"a turn down", 370, -35, 40, 10},
        {"a turn up", -370, -35, 40, -10},
        {"only one turn back, then the upper limit", 725, -35, 40, 40},
        {"only one turn back, then the lower limit", -725, -35, 40, -35},
        {"across 0 the limits hold", 350, -35, 40, 40},
    };
    for (const Case& c : cases) EXPECT_NEAR(CamTouchInt::ClampAngle(c.angle, c.min, c.max), c.expected, 1e-3f) << c.what;
}

// The cab rig on its own; the cab anchor faces east.
class CamTouchIntTest : public CameraRigTest<CamTouchInt> {
protected:
    // The view's yaw and pitch off the cab's, signed.
    float LookYaw() const { return Math::DeltaAngle(target->transform().EulerAngles().y, rig->transform().EulerAngles().y); }
    // A positive pitch looks down. DeltaAngle gives the short way round, so a view 8 degrees up
    // reads -8 and not 352.
    float LookPitch() const { return Math::DeltaAngle(target->transform().EulerAngles().x, rig->transform().EulerAngles().x); }
};

TEST_F(CamTouchIntTest, DraggingLooksAroundAnEighthOfADegreeAPixelUpToItsLimits)
{
    RunSeconds(1.5f); // past the smooth second from the clock's start
    Drag({600, 300}, {8, 0}, 10); // 80 pixels: 10 degrees right
    RunSeconds(1.5f);
    EXPECT_NEAR(LookYaw(), 10, 1e-2f);

    struct Case {
        const char* what;
        Vector2 step;
        float yaw, pitch;
    };
    // Drags of 800 pixels reach every limit.
    const Case cases[] = {
        {"left", {-20, 0}, -35, 0},
        {"right", {20, 0}, 40, 0},
        {"finger up: looks up", {0, 20}, 0, -8},
        {"finger down: looks down", {0, -20}, 0, 20},
    };
    for (const Case& c : cases) {
        DoubleTap({100, 100}); // straight ahead first
        LiftAll({{100, 100}});
        RunSeconds(1.5f);
        // Forty steps of 20 pixels would make 100 degrees at an eighth of a degree a pixel, well
        // past each limit, so the result is the limit itself.
        Drag({600, 300}, c.step, 40);
        RunSeconds(1.5f);
        EXPECT_NEAR(LookYaw(), c.yaw, 1e-2f) << c.what;
        EXPECT_NEAR(LookPitch(), c.pitch, 1e-2f) << c.what;
    }
}

TEST_F(CamTouchIntTest, ItEasesWhileDraggedAndSitsOnTheCabsAxesOneSecondAfterTheLastDrag)
{
    RunSeconds(1.5f);
    Drag({600, 300}, {16, 0}, 10); // 20 degrees right
    const float eased = LookYaw();
    EXPECT_GT(eased, 0);
    EXPECT_LT(eased, 19) << "within a second of a drag the view eases";
    // The cab turns; inside the smooth second the view lags behind it.
    target->transform().SetRotation(Quaternion::FromEuler(0, 120, 0));
    // Only half a second has passed since the drag, so the view is still easing. The 0.6 s further
    // down takes it past the full second, when it locks to the cab.
    RunSeconds(0.5f);
    EXPECT_GT(std::abs(LookYaw() - 20), 1);
    RunSeconds(0.6f);
    EXPECT_NEAR(LookYaw(), 20, 1e-2f) << "fixed to the cab, offset by the kept angle";
}

TEST_F(CamTouchIntTest, ADoubleTapLooksStraightAhead)
{
    RunSeconds(1.5f);
    Drag({600, 300}, {10, 10}, 10);
    RunSeconds(1.5f);
    // 100 pixels give about 12 degrees. Without a real turn first, the check for zero after the
    // double tap would prove nothing.
    ASSERT_GT(std::abs(LookYaw()), 5);
    DoubleTap({200, 200});
    LiftAll({{200, 200}});
    RunSeconds(1.5f);
    EXPECT_NEAR(LookYaw(), 0, 1e-2f);
    EXPECT_NEAR(LookPitch(), 0, 1e-2f);
}

TEST_F(CamTouchIntTest, APinchMovesTheEyeAtMost35CentimetresForwardAnd25Back)
{
    struct Case {
        const char* what;
        float spread, offset;
    };
    // Offsets along the view, m: spreading the fingers brings the eye forward.
    const Case cases[] = {{"spread", 300, 0.35f}, {"pinched in", -300, -0.25f}, {"spread a little", 1, -0.15f}};
    for (const Case& c : cases) {
        PutDownAndMove({{500, 300}, {800, 300}}, {{-c.spread / 2, 0}, {c.spread / 2, 0}});
        LiftAll({{500, 300}, {800, 300}});
        RunSeconds(3);
        const Vector3 eye = rig->transform().Position() - target->transform().Position();
        EXPECT_NEAR(Vector3::Dot(eye, rig->transform().Forward()), c.offset, 1e-3f) << c.what;
        // The whole offset is as long as its part along the view, so the eye has not moved
        // sideways or up.
        EXPECT_NEAR(eye.Magnitude(), std::abs(c.offset), 1e-3f) << c.what;
    }
}

TEST_F(CamTouchIntTest, AHeldDrivingControlOrTheOpenJobBoardKeepsTouchesOff)
{
    RunSeconds(1.5f);
    for (const char* what : {"steering wheel held", "job board open"}) {
        InputController::sWheelPressed = std::string(what) == "steering wheel held";
        MainGameplay::jobspanel_on = !InputController::sWheelPressed;
        Drag({600, 300}, {10, 10}, 10);
        PutDownAndMove({{500, 300}, {800, 300}}, {{-100, 0}, {100, 0}});
        LiftAll({{400, 300}, {900, 300}});
        RunSeconds(1.5f);
        EXPECT_NEAR(LookYaw(), 0, 1e-2f) << what;
        EXPECT_NEAR(LookPitch(), 0, 1e-2f) << what;
        // SmoothedDistance counts backwards as positive: 0.25 is the starting place, and the
        // spread would have lowered it.
        EXPECT_NEAR(rig->SmoothedDistance(), 0.25f, 1e-3f) << what << ": the pinch did not take";
        ClearDriveFlags();
    }
}

} // namespace
