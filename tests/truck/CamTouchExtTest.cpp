/*
 * Exercises the exterior orbit camera in two ways. The first fixture sets the component's fields
 * directly, runs frames and measures the camera's offset from a target that faces east. The second
 * feeds finger touches through the shared rig fixture and reads yaw, pitch and distance. The
 * position eases towards its goal over several frames, so the tests on position run for seconds
 * before measuring, while yaw, pitch and distance are read straight after the touches.
 */
#include "truck/CamTouchExt.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "tests/truck/CameraRigFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CamTouchExtOrbitTest : public ::testing::Test {
protected:
    CamTouchExtOrbitTest()
    {
        target = &SceneObject::Create("LookAt");
        target->transform().SetPositionAndRotation({100, 2, 50}, Quaternion::FromEuler(0, 90, 0));
        SceneObject& camera = SceneObject::Create("Main Camera");
        orbit = &camera.AddComponent<CamTouchExt>();
        orbit->target = target;
    }

    void RunSeconds(float seconds)
    {
        // Counts 60 frames to the second and drops any fraction of a frame.
        for (int frames = static_cast<int>(seconds * 60); frames > 0; --frames) engine.RunFrame();
    }

    Vector3 Offset() const { return orbit->transform().Position() - target->transform().Position(); }

    Engine engine;
    SceneObject* target = nullptr;
    CamTouchExt* orbit = nullptr;
};

TEST_F(CamTouchExtOrbitTest, SettlesBehindTheTargetsHeadingLookingDownAtIt)
{
    RunSeconds(6);
    const Vector3 offset = Offset();
    EXPECT_NEAR(offset.Magnitude(), 10, 0.05f);
    // The target faces east: behind it is west, and the camera stands above it.
    EXPECT_LT(offset.x, -8);
    EXPECT_NEAR(offset.z, 0, 0.1f);
    // The camera looks down 20 degrees from 10 m, so it stands about 3.4 m up and 9.4 m back,
    // which also satisfies the bound of -8 on x.
    EXPECT_NEAR(offset.y, 10 * std::sin(20 * Math::Deg2Rad), 0.1f);
    EXPECT_GT(Vector3::Dot(orbit->transform().Forward(), -offset.Normalized()), 0.999f);
}

TEST_F(CamTouchExtOrbitTest, KeepsItsDistanceInsideTheBandForACoupledTrailer)
{
    struct Case {
        bool trailer;
        float wanted, expected;
    };
    // Without a trailer the distance is held to 7..13 m, so 19 becomes 13 and 3 becomes 7. With
    // one the band is 15..22 m: 19 stays, 10 becomes 15 and 30 becomes 22.
    const Case cases[] = {{false, 19, 13}, {false, 3, 7}, {true, 19, 19}, {true, 10, 15}, {true, 30, 22}};
    for (const Case& c : cases) {
        orbit->trailer_attached = c.trailer;
        orbit->distance = c.wanted;
        RunSeconds(4);
        EXPECT_NEAR(Offset().Magnitude(), c.expected, 0.1f) << c.trailer << " " << c.wanted;
    }
}

TEST_F(CamTouchExtOrbitTest, SwungRoundToTheFrontWithATrailerItEasesIntoTheNearBand)
{
    // The orbit takes its yaw offset from the camera's own yaw when it starts.
    orbit->transform().SetRotation(Quaternion::FromEuler(0, 180, 0));
    orbit->trailer_attached = true;
    // From behind, 19 m would stay as it is with a trailer on. At yaw 180 the band without a
    // trailer applies, so the same wish ends at 13 m.
    orbit->distance = 19;
    RunSeconds(6);
    EXPECT_NEAR(orbit->Yaw(), 180, 1e-3f);
    EXPECT_NEAR(Offset().Magnitude(), 13, 0.1f) << "no trailer between the camera and the cab";
    EXPECT_GT(Offset().x, 11) << "ahead of the target, which faces east";
}

TEST_F(CamTouchExtOrbitTest, JumpsToItsGoalWhileTimeStandsStill)
{
    Clock::SetScale(0);
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_NEAR(Offset().Magnitude(), 10, 0.05f);
    EXPECT_LT(Offset().x, -8);
    // The checks above are EXPECTs, which do not leave the test on failure, so the clock's scale
    // is still put back.
    Clock::SetScale(1);
}

TEST_F(CamTouchExtOrbitTest, ShakesWithinItsRadiusUntilTheShakeRunsOut)
{
    RunSeconds(6);
    const Vector3 still = orbit->transform().Position();
    orbit->shake = 0.5f;
    engine.RunFrame();
    const float moved = (orbit->transform().Position() - still).Magnitude();
    EXPECT_LE(moved, 0.2f + 0.01f);
    // These 60 frames outlast the half second of shake, so the camera has to be back where it
    // stood.
    RunSeconds(1);
    EXPECT_LE(orbit->shake, 0);
    EXPECT_NEAR((orbit->transform().Position() - still).Magnitude(), 0, 0.01f);
}

// Fingers on the exterior orbit. The camera starts facing north, so the orbit's yaw offset starts
// at 0 and its pitch at the height adjustment, 20.
using CamTouchExtInputTest = CameraRigTest<CamTouchExt>;

TEST_F(CamTouchExtInputTest, OneMovingFingerTurnsItAndOthersDoNot)
{
    struct Case {
        const char* what;
        std::vector<Vector2> from, by;
        float yaw, pitch;
    };
    // A pixel turns the view 5 degrees across and 2.5 up or down. Moving 4 right gives yaw 20, and
    // 2 down raises the pitch from 20 to 25. Moving 2 left gives -10, which Yaw reports as 350.
    const Case cases[] = {
        {"one finger moving right and down", {{600, 300}}, {{4, -2}}, 20, 25},
        {"one finger moving left and up", {{600, 300}}, {{-2, 4}}, 350, 10},
        {"one finger still", {{600, 300}}, {{0, 0}}, 0, 20},
        {"one moving and one still", {{600, 300}, {900, 300}}, {{4, -2}, {0, 0}}, 0, 20},
    };
    for (const Case& c : cases) {
        engine.RunFrame();
        PutDownAndMove(c.from, c.by);
        EXPECT_NEAR(rig->Yaw(), c.yaw, 1e-3f) << c.what;
        EXPECT_NEAR(rig->Pitch(), c.pitch, 1e-3f) << c.what;
        LiftAll(c.from);
        // Back to the start for the next case; lifting turns nothing.
        RunFrames(40);
        rig->transform().SetRotation(Quaternion::Identity());
        // OnStart takes the yaw offset from the camera's rotation again, so the rotation must be
        // reset before it is called.
        rig->OnStart();
    }
}

TEST_F(CamTouchExtInputTest, SpreadingTwoFingersBringsItCloserWithinTheBand)
{
    struct Case {
        float spread, expected;
    };
    // Ten centimetres a pixel, then the band of 7..13 m with no trailer.
    const Case cases[] = {{20, 8}, {-20, 12}, {100, 7}, {-100, 13}};
    for (const Case& c : cases) {
        rig->distance = 10;
        PutDownAndMove({{640, 300}, {740, 300}}, {{-c.spread / 2, 0}, {c.spread / 2, 0}});
        EXPECT_NEAR(rig->distance, c.expected, 1e-3f) << c.spread;
        EXPECT_NEAR(rig->Yaw(), 0, 1e-3f) << "two fingers do not turn it";
        LiftAll({{640 - c.spread / 2, 300}, {740 + c.spread / 2, 300}});
        RunFrames(40);
    }
}

TEST_F(CamTouchExtInputTest, AHeldDrivingControlOrTheOpenJobBoardKeepsTouchesOff)
{
    for (const char* what : {"accelerate held", "job board open"}) {
        InputController::gasPressed = std::string(what) == "accelerate held";
        // Exactly one of the two flags is set in each pass, so each is shown to block touches by
        // itself.
        MainGameplay::jobspanel_on = !InputController::gasPressed;
        rig->distance = 10;
        PutDownAndMove({{600, 300}}, {{4, -2}});
        LiftAll({{600, 300}});
        PutDownAndMove({{640, 300}, {740, 300}}, {{-10, 0}, {10, 0}});
        LiftAll({{630, 300}, {750, 300}});
        EXPECT_NEAR(rig->Yaw(), 0, 1e-3f) << what;
        EXPECT_NEAR(rig->Pitch(), 20, 1e-3f) << what;
        EXPECT_NEAR(rig->distance, 10, 1e-3f) << what;
        ClearDriveFlags();
        RunFrames(40);
    }
}

TEST_F(CamTouchExtInputTest, ADoubleTapSwingsItBackBehindTheTarget)
{
    // The 90 pixels across make 450 degrees, which Yaw reports as 90. The 36 pixels down would add
    // 90 to the pitch of 20, but it stops at 80.
    Drag({600, 300}, {10, -4}, 9); // 450 degrees round, and down to the limit of 80
    ASSERT_NEAR(rig->Yaw(), 90, 1e-3f);
    ASSERT_NEAR(rig->Pitch(), 80, 1e-3f);
    DoubleTap({300, 300});
    // Checked before any further frames are run here: the angles reset at once, and only the
    // camera's position needs the seconds below.
    EXPECT_NEAR(rig->Yaw(), 0, 1e-3f);
    EXPECT_NEAR(rig->Pitch(), 20, 1e-3f);
    LiftAll({{300, 300}});
    RunSeconds(6);
    // Behind the target, which faces east, looking down at it.
    const Vector3 offset = rig->transform().Position() - target->transform().Position();
    EXPECT_LT(offset.x, -8);
    EXPECT_NEAR(offset.z, 0, 0.1f);
    EXPECT_GT(offset.y, 0);
}

} // namespace
