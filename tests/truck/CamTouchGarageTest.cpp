#include "truck/CamTouchGarage.h"

#include "platform/math/MathUtil.h"
#include "tests/truck/CameraRigFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The garage orbit about a showroom target facing east; the camera starts facing north, so the
// yaw offset starts at 0 and the pitch at its height adjustment, 18.
using CamTouchGarageTest = CameraRigTest<CamTouchGarage>;

TEST_F(CamTouchGarageTest, TurnsOnlyWhilePausedAndNoPauseMenuButtonIsHeld)
{
    struct Case {
        const char* what;
        bool paused, buttonHeld;
        float yaw, pitch;
    };
    // A degree a pixel across, half a degree up and down: 20 pixels right and 10 down.
    const Case cases[] = {
        {"driving", false, false, 0, 18},
        {"paused, a pause-menu button held", true, true, 0, 18},
        {"paused", true, false, 20, 23},
    };
    for (const Case& c : cases) {
        MainGameplay::paused = c.paused;
        InputController::pause_center_view = c.buttonHeld;
        Drag({600, 300}, {2, -1}, 10);
        EXPECT_NEAR(rig->Yaw(), c.yaw, 1e-3f) << c.what;
        EXPECT_NEAR(rig->Pitch(), c.pitch, 1e-3f) << c.what;
        EXPECT_EQ(rig->last_update_touched > 0, c.paused && !c.buttonHeld) << c.what;
        ClearDriveFlags();
        RunFrames(40);
    }
}

TEST_F(CamTouchGarageTest, KeepsItsPitchLimitsButNoDistanceBandAndSwingsFreelyRound)
{
    MainGameplay::paused = true;
    rig->distance = 3; // a vehicle orbit's band would hold it at 7
    Drag({600, 300}, {20, -20}, 20); // 400 degrees round and far down
    EXPECT_NEAR(rig->Yaw(), 400, 1e-3f) << "neither wrapped nor limited";
    EXPECT_NEAR(rig->Pitch(), 30, 1e-3f);
    RunSeconds(8);
    const Vector3 offset = rig->transform().Position() - target->transform().Position();
    EXPECT_NEAR(offset.Magnitude(), 3, 0.01f);
    EXPECT_NEAR(offset.y, 3 * std::sin(30 * Math::Deg2Rad), 0.01f);
    // A double tap is no reset here.
    DoubleTap({200, 200});
    EXPECT_NEAR(rig->Yaw(), 400, 1e-3f);
}

TEST_F(CamTouchGarageTest, APauseStraightAwayShowsTheTruckFromItsDistanceNotFromInside)
{
    // The single-player pause stops the clock before the orbit has ever moved.
    MainGameplay::paused = true;
    Clock::SetScale(0);
    RunFrames(3);
    const Vector3 offset = rig->transform().Position() - target->transform().Position();
    EXPECT_NEAR(offset.Magnitude(), 9, 1e-3f);
    // Time standing still, the rotation jumps to its goal: behind the target, looking down 18 degrees.
    EXPECT_LT(offset.x, -8);
    EXPECT_NEAR(offset.y, 9 * std::sin(18 * Math::Deg2Rad), 1e-2f);
    Drag({600, 300}, {10, 0}, 9); // a quarter turn
    const Vector3 turned = rig->transform().Position() - target->transform().Position();
    EXPECT_NEAR(turned.Magnitude(), 9, 1e-3f);
    EXPECT_GT(turned.z, 8) << "swung round to the target's left, looking south";
}

} // namespace
