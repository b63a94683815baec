/*
 * Checks an angle clamp that works on a circle, and a helper that gives a unit direction between
 * two points. The clamp is held against hand-worked cases, then against a slow loop that adds or
 * removes one turn at a time, and last against huge, infinite and undefined values, where it must
 * still return.
 */
#include "truck/OrbitRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fold as the rule reads, one turn at a time: what the fast fold must match.
float ClampAngleByTurns(float angle, float min, float max)
{
    while (max < min) max += 360;
    while (angle > max) angle -= 360;
    while (angle < min) angle += 360;
    // An angle still above max lies in the gap outside the range. For -40 to 40 and 200, the loops
    // give -160 and then 200 again; 200 less the middle 0 is not under 180, so min wins, while 179
    // would give max.
    if (angle > max) return angle - (max + min) / 2 < 180 ? max : min;
    return angle;
}

TEST(OrbitRigTest, ClampAngleFoldsByWholeTurnsAndPicksTheNearerLimitInTheGap)
{
    struct Case {
        const char* what;
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {"inside", 30, -20, 80, 30},
        {"on the lower limit", -20, -20, 80, -20},
        {"below, nearer the lower limit", -30, -20, 80, -20},
        {"above, nearer the upper limit", 100, -20, 80, 80},
        {"across 360, a turn down", 350, -20, 80, -10},
        {"across 0, a turn up", -350, -20, 80, 10},
        {"many turns up", 30 + 3600, -20, 80, 30},
        {"many turns down", 30 - 3600, -20, 80, 30},
        {"gap, just below the halfway", 179, -40, 40, 40},
        {"gap, on the halfway", 180, -40, 40, -40},
        {"gap, past the halfway", 200, -40, 40, -40},
        {"gap, folded from below", -200, -40, 40, 40},
        {"max below min: inside the wrapped range", 10, 30, -30, 30},
        {"max below min: 350 in the gap, nearer the upper", 350, 30, -30, 330},
        {"max below min: 100 inside", 100, 30, -30, 100},
        {"a garage pitch above its limits", 40, 5, 30, 30},
    };
    for (const Case& c : cases) EXPECT_NEAR(OrbitRig::ClampAngle(c.angle, c.min, c.max), c.expected, 1e-3f) << c.what;
}

TEST(OrbitRigTest, ClampAngleMatchesTheTurnByTurnRuleAcrossManyTurns)
{
    // The last three pairs cover a max that must be raised by a turn, a full circle with no gap,
    // and a range more than a turn below zero.
    const float limits[][2] = {{-20, 80}, {-40, 40}, {5, 30}, {30, -30}, {0, 360}, {-400, -390}};
    for (const auto& [min, max] : limits) {
        // 7.25 is exact in binary, so the angles themselves gather no rounding error.
        for (float angle = -1500; angle <= 1500; angle += 7.25f) {
            EXPECT_NEAR(OrbitRig::ClampAngle(angle, min, max), ClampAngleByTurns(angle, min, max), 1e-2f)
                << angle << " in " << min << ".." << max;
        }
    }
}

TEST(OrbitRigTest, ClampAngleReturnsAtOnceForHugeAndEndlessAngles)
{
    // At this size 360 is far below the spacing of floats, so taking off one turn at a time would
    // change nothing and never end.
    const float huge = OrbitRig::ClampAngle(3e30f, -20, 80);
    EXPECT_GE(huge, -20);
    EXPECT_LE(huge, 80);
    // No turn count brings these back; the point is that the frame goes on.
    (void)OrbitRig::ClampAngle(std::numeric_limits<float>::infinity(), -20, 80);
    (void)OrbitRig::ClampAngle(-std::numeric_limits<float>::infinity(), -20, 80);
    (void)OrbitRig::ClampAngle(std::numeric_limits<float>::quiet_NaN(), -20, 80);
    (void)OrbitRig::ClampAngle(10, -std::numeric_limits<float>::infinity(), 80);
}

TEST(OrbitRigTest, GetDirIsTheUnitVectorTowardTheSecondPoint)
{
    const Vector3 dir = OrbitRig::GetDir({1, 2, 3}, {1, 2, 13});
    EXPECT_NEAR(dir.x, 0, 1e-6f);
    EXPECT_NEAR(dir.y, 0, 1e-6f);
    EXPECT_NEAR(dir.z, 1, 1e-6f);
    EXPECT_NEAR(OrbitRig::GetDir({0, 0, 0}, {3, 4, 0}).Magnitude(), 1, 1e-6f);
}

} // namespace
