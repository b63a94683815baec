/*
 * Checks angle wrapping, stepping, interpolation, rounding and damped following, mostly by running
 * a table of cases through one loop. SCOPED_TRACE names the failing row, as a failed EXPECT lets
 * the loop go on. Angles that may come back a full turn off are compared with SameAngle; plain
 * number comparisons are used where the exact degrees matter. The damping tests call the function
 * once per simulated frame and feed value and velocity back in, so a bad step carries into the
 * ones after it.
 */
#include "platform/math/MathUtil.h"

#include "MathTestSupport.h"

#include <vector>

namespace {

TEST(MathUtilAngles, DeltaAngleIsTheShortestSignedTurn)
{
    struct Case {
        float from, to, expected;
    };
    // A half turn comes out as +180, not -180. Whole turns drop out first: from 1110 to 0 is
    // -1110, and adding 1080 leaves -30.
    const Case cases[] = {
        {0, 90, 90},     {0, 270, -90}, {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
        {-720, 45, 45},  {0, 540, 180}, {1110, 0, -30},  {-170, 170, -20}, {45, 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Math::DeltaAngle(c.from, c.to), c.expected, 1e-4f);
    }
}

TEST(MathUtilAngles, LerpAngleGoesTheShortWayAndClampsT)
{
    struct Case {
        float from, to, t, expected;
    };
    // Halfway from 350 to 10 may be reported as 360 or 0, which SameAngle treats alike. From 0 to
    // 270 the turn is -90, so half of it is -45.
    const Case cases[] = {
        {350, 10, 0.5f, 0}, {10, 350, 0.5f, 0},  {0, 270, 0.5f, -45}, {0, 90, 2.0f, 90},
        {0, 90, -1.0f, 0},  {170, -170, 0.25f, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " t " << c.t);
        EXPECT_TRUE(SameAngle(Math::LerpAngle(c.from, c.to, c.t), c.expected));
    }
}

TEST(MathUtilAngles, MoveTowardsAngleWrapsAndLandsOnTarget)
{
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The turn from 350 to 10 is 20. A step of 5 gives 355, while a step of 30 covers it and must
    // return the target's own number, 10 and not 370.
    const Case cases[] = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 180, 90, 90}, {20, 20, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_NEAR(Math::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    }
}

TEST(MathUtilScalars, MoveTowardsStepsWithoutOvershoot)
{
    struct Case {
        float current, target, maxDelta, expected;
    };
    // From 9 to 10 only 1 is left of an allowed 3, so the result is the target itself. The step is
    // given as a positive size and takes its direction from the target.
    const Case cases[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {0, 10, 100, 10}, {-2, -3, 0.5f, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_FLOAT_EQ(Math::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
}

TEST(MathUtilScalars, RepeatAndPingPongWrapNegativeAndLargeValues)
{
    // Repeat covers 0 up to but not including the length, so 360 becomes 0 and -1 becomes 359.
    EXPECT_FLOAT_EQ(Math::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Math::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(Math::Repeat(360, 360), 0);
    EXPECT_FLOAT_EQ(Math::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Math::PingPong(5, 2), 1);
    // PingPong with length 2 has a period of 4: -1 wraps to 3, which lies on the way back at 4 - 3
    // = 1.
    EXPECT_FLOAT_EQ(Math::PingPong(-1, 2), 1);
    EXPECT_FLOAT_EQ(Math::PingPong(2, 2), 2);
}

TEST(MathUtilScalars, InterpolationClampsWhereTheNameSaysSo)
{
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Math::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 10), 1);
    EXPECT_FLOAT_EQ(Math::InverseLerp(3, 3, 3), 0);  // no division by zero
}

TEST(MathUtilScalars, RoundingFollowsFloorCeilAndHalfToEven)
{
    struct Case {
        float value;
        int round, floor, ceil;
    };
    // Ties go to the even neighbour, so 2.5 rounds down to 2 and 3.5 up to 4. Floor and ceil go by
    // direction, not by size: -2.5 gives -3 and -2.
    const Case cases[] = {
        {2.5f, 2, 2, 3}, {3.5f, 4, 3, 4}, {-2.5f, -2, -3, -2}, {2.6f, 3, 2, 3}, {-0.4f, 0, -1, 0}, {7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Math::RoundToInt(c.value), c.round);
        EXPECT_EQ(Math::FloorToInt(c.value), c.floor);
        EXPECT_EQ(Math::CeilToInt(c.value), c.ceil);
    }
    // Zero counts as positive, so a product with Sign is not wiped out by a zero input.
    EXPECT_EQ(Math::Sign(0.0f), 1.0f);
    EXPECT_EQ(Math::Sign(-0.1f), -1.0f);
}

TEST(MathUtilScalars, ApproximatelyIsRelativeForLargeValues)
{
    EXPECT_TRUE(Math::Approximately(0.1f + 0.2f, 0.3f));
    // The gap of about 0.05 is several float steps wide at this size yet passes, while the far
    // smaller 1e-5 next to zero below does not.
    EXPECT_TRUE(Math::Approximately(100000.0f, 100000.05f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Math::Approximately(0.0f, 1e-5f));
}

TEST(MathUtilScalars, WrapDegrees360NeverReturns360)
{
    EXPECT_FLOAT_EQ(Math::WrapDegrees360(-90), 270);
    EXPECT_FLOAT_EQ(Math::WrapDegrees360(720), 0);
    // Floats near 360 lie about 0.00003 apart, so -1e-6 + 360 rounds to 360 itself. The wrap has
    // to catch that result to keep the range half open.
    EXPECT_LT(Math::WrapDegrees360(-1e-6f), 360.0f);
    EXPECT_GE(Math::WrapDegrees360(-1e-6f), 0.0f);
}

struct SmoothDampCase {
    float start, target, smoothTime, deltaTime, maxSpeed;
    float startVelocity = 0;
};

// Runs the spring for a while and checks every step.
void ExpectSmoothDampConvergesWithoutOvershoot(const SmoothDampCase& c)
{
    float value = c.start;
    float velocity = c.startVelocity;
    // Turns rising and falling cases into one check: going from 10 to 0 the sign is -1, so a value
    // of 4 gives (0 - 4) * -1 = 4, still short of the target.
    const float direction = Math::Sign(c.target - c.start);
    // Sixty simulated seconds whatever the frame length: about 3600 steps at 1/60, but 120 at 0.5.
    const int steps = static_cast<int>(60.0f / c.deltaTime);
    float previous = value;
    for (int i = 0; i < steps; ++i) {
        // The velocity is passed by reference and updated, so the same variable must go into each
        // step of one motion.
        value = Math::SmoothDamp(value, c.target, velocity, c.smoothTime, c.deltaTime, c.maxSpeed);
        // There is no tolerance here: landing past the target by a rounding error fails too.
        ASSERT_GE((c.target - value) * direction, 0.0f) << "overshot at step " << i << ": " << value;
        ASSERT_GE((value - previous) * direction, 0.0f) << "turned back at step " << i;
        // With an infinite maxSpeed the limit is infinite as well, so this check bites only in the
        // limited case.
        ASSERT_LE(std::fabs(value - previous), c.maxSpeed * c.deltaTime * 1.0001f) << "too fast at step " << i;
        previous = value;
    }
    EXPECT_NEAR(value, c.target, 1e-3f);
}

TEST(MathUtilSmoothDamp, ConvergesWithoutOvershoot)
{
    const float inf = Math::Infinity;
    const SmoothDampCase cases[] = {
        {0, 10, 0.3f, 1.0f / 60, inf},  // a typical camera follow
        {10, 0, 0.3f, 1.0f / 60, inf},  // downward
        {0, 10, 0.1f, 0.5f, inf},       // a frame far longer than the smoothing time
        {0, 100, 1.0f, 1.0f / 60, 5},   // limited by maxSpeed: takes about 20 s
        {-3, 4, 0.05f, 1.0f / 30, inf},
        {0, 10, 0.0f, 1.0f / 60, inf},  // zero smoothing time still behaves
        {0, 1, 0.3f, 1.0f / 60, inf, 30},  // arriving fast: must stop on the target, not fly past
    };
    for (const SmoothDampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " smooth " << c.smoothTime << " dt "
                                        << c.deltaTime << " max " << c.maxSpeed << " v0 " << c.startVelocity);
        // A failed ASSERT leaves only the helper, so the remaining cases still run.
        ExpectSmoothDampConvergesWithoutOvershoot(c);
    }
}

TEST(MathUtilSmoothDamp, GetsMostOfTheWayInAboutTheSmoothingTime)
{
    float velocity = 0;
    float value = 0;
    for (int i = 0; i < 60; ++i)
        value = Math::SmoothDamp(value, 1, velocity, 0.5f, 1.0f / 60);  // one second, two smoothing times
    EXPECT_GT(value, 0.9f);
    EXPECT_LT(value, 1.0f);
}

TEST(MathUtilSmoothDamp, ZeroDeltaLeavesValueAndVelocityAlone)
{
    float velocity = 2;
    // A speed worked out as distance over time would be 0 / 0 here, and the NaN would spoil later
    // frames.
    EXPECT_EQ(Math::SmoothDamp(3, 3, velocity, 0.3f, 0), 3);
    EXPECT_EQ(velocity, 2);
}

TEST(MathUtilSmoothDamp, AngleVariantCrossesZeroTheShortWay)
{
    float angle = 350;
    float velocity = 0;
    for (int i = 0; i < 600; ++i) {
        angle = Math::SmoothDampAngle(angle, 10, velocity, 0.2f, 1.0f / 60);
        // The angle is left unwrapped: it climbs from 350 towards 370, which is 10 plus a full
        // turn. Going the long way would drop below 350 at once.
        ASSERT_GE(angle, 350.0f);
        ASSERT_LE(angle, 370.0f);
    }
    EXPECT_TRUE(SameAngle(angle, 10));
}

TEST(MathUtilSmoothDamp, VectorVariantHeadsStraightForTheTargetAndStopsOnIt)
{
    struct Case {
        float maxSpeed, startSpeed;
    };
    // 150 m/s is more than the spring can brake within the 13 m, so only the stop keeps it short.
    const Case cases[] = {{20, 0}, {Math::Infinity, 0}, {Math::Infinity, 150}};
    // The distance is 13, the root of 9 + 16 + 144.
    const Vector3 start{0, 0, 0}, target{3, -4, 12};
    const Vector3 path = (target - start).Normalized();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.maxSpeed << " start speed " << c.startSpeed);
        Vector3 value = start;
        Vector3 velocity = path * c.startSpeed;
        float travelled = 0;
        for (int i = 0; i < 600; ++i) {
            value = Vector3::SmoothDamp(value, target, velocity, 0.25f, 1.0f / 60, c.maxSpeed);
            // Splits the motion into progress along the path and drift off it. Damping each axis
            // with its own speed limit could bend the line, which the next check would catch.
            const float along = Vector3::Dot(value - start, path);
            ASSERT_TRUE(Near(value, start + path * along, 1e-4f)) << "left the line at step " << i;
            ASSERT_GE(along, travelled - 1e-5f);
            ASSERT_LE(along, 13.0f + 1e-4f) << "overshot at step " << i;
            // At 20 m/s a step may cover a third of a metre, with a little room for rounding.
            ASSERT_LE(along - travelled, c.maxSpeed / 60 * 1.0001f) << "too fast at step " << i;
            travelled = along;
        }
        EXPECT_TRUE(Near(value, target, 1e-3f));
    }
}

}  // namespace
