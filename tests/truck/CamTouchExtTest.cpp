#include "truck/CamTouchExt.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

namespace {

TEST(CamTouchExtTest, ClampAngleWrapsIntoTheLimitsOrPicksTheNearerEnd)
{
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {30, -20, 80, 30},   {-30, -20, 80, -20}, {100, -20, 80, 80},  {350, -20, 80, -10},
        {-350, -20, 80, 10}, {200, -40, 40, -40}, {300, -40, 40, -40}, {100, -40, 40, 40}, {10, 30, -30, 30},
    };
    for (const Case& c : cases) EXPECT_NEAR(CamTouchExt::ClampAngle(c.angle, c.min, c.max), c.expected, 1e-3f) << c.angle;
}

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
    EXPECT_NEAR(offset.y, 10 * std::sin(20 * Math::Deg2Rad), 0.1f);
    EXPECT_GT(Vector3::Dot(orbit->transform().Forward(), -offset.Normalized()), 0.999f);
}

TEST_F(CamTouchExtOrbitTest, KeepsItsDistanceInsideTheBandForACoupledTrailer)
{
    struct Case {
        bool trailer;
        float wanted, expected;
    };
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
    RunSeconds(1);
    EXPECT_LE(orbit->shake, 0);
    EXPECT_NEAR((orbit->transform().Position() - still).Magnitude(), 0, 0.01f);
}

} // namespace
