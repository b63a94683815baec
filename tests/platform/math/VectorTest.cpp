/*
 * Checks vector arithmetic against values worked by hand in a left-handed frame with y up:
 * products, lengths, angles, projection and motion. The larger groups run a table of cases, with
 * SCOPED_TRACE naming the inputs so that a failure inside the loop can be told apart. Near and
 * EXPECT_NEAR allow for rounding, while EXPECT_EQ is kept for results that must satisfy ==. The
 * tests share no state and can run in any order.
 */
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include "MathTestSupport.h"

namespace {

TEST(Vector3Frame, CrossFollowsTheLeftHandedAxes)
{
    struct Case {
        Vector3 a, b, expected;
    };
    // Swapping the operands must flip the sign: right x up is forward, up x right is back. The
    // last case checks scaling: z is 2 * 3 - 0 * 0 = 6.
    const Case cases[] = {
        {Vector3::right, Vector3::up, Vector3::forward},
        {Vector3::up, Vector3::forward, Vector3::right},
        {Vector3::forward, Vector3::right, Vector3::up},
        {Vector3::up, Vector3::right, Vector3::back},
        {Vector3{2, 0, 0}, Vector3{0, 3, 0}, Vector3{0, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.a) + " x " + Show(c.b));
        EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
    }
}

TEST(Vector3Frame, ConstantsAndIndexing)
{
    EXPECT_EQ(-Vector3::forward, Vector3::back);
    EXPECT_EQ(-Vector3::right, Vector3::left);
    EXPECT_EQ(-Vector3::up, Vector3::down);
    Vector3 v{1, 2, 3};
    v[1] = 5;
    EXPECT_EQ(v, (Vector3{1, 5, 3}));
    EXPECT_EQ(v[0] + v[2], 4);
    // Widening keeps x and y and sets z to 0, but XZ takes x and z, so the two do not undo each
    // other: {7, 8, 0}.XZ() would be {7, 0}.
    EXPECT_EQ(Vector3(Vector2{7, 8}), (Vector3{7, 8, 0}));
    EXPECT_EQ((Vector3{1, 2, 3}).XZ(), (Vector2{1, 3}));
}

TEST(Vector3Length, NormalizedKeepsZeroZeroAndOthersUnit)
{
    // A zero vector has no direction, and dividing by its length would give NaN. Lengths as small
    // as 1e-8 are treated the same way instead of being scaled up to 1.
    EXPECT_EQ(Vector3::zero.Normalized(), Vector3::zero);
    EXPECT_EQ((Vector3{1e-8f, 0, 0}).Normalized(), Vector3::zero);
    EXPECT_TRUE(Near((Vector3{3, 0, 4}).Normalized(), Vector3{0.6f, 0, 0.8f}));
    Vector3 v{0, -7, 0};
    v.Normalize();
    EXPECT_EQ(v, Vector3::down);
    // {30, 0, 40} is 50 long, so it is scaled by 5 / 50. {1, 1, 1} is about 1.73 long, under the
    // limit, and must come back unchanged.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({30, 0, 40}, 5), {3, 0, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({1, 1, 1}, 5), (Vector3{1, 1, 1}));
}

TEST(Vector3Angles, AngleAndSignedAngle)
{
    struct Case {
        Vector3 from, to, axis;
        float signedDegrees;
    };
    // The inputs need not be unit length, and a zero vector gives 0. In the tiny case the cosine
    // is about 1 - 5e-9, which rounds to 1 in a float, so an arccosine would answer 0 and miss
    // 0.0057 by more than the tolerance.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},    // yaw right is positive about up
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::forward, Vector3::down, Vector3::right, 90},  // pitch down is positive about right
        {Vector3::forward, {1, 0, 1}, Vector3::up, 45},
        {Vector3::forward, Vector3::forward, Vector3::up, 0},
        {{1, 0, 0}, {1, 1e-4f, 0}, Vector3::forward, 0.0057296f},  // tiny angles keep their precision
        {Vector3::zero, Vector3::up, Vector3::forward, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.from) + " -> " + Show(c.to));
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedDegrees, 1e-4f);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedDegrees), 1e-4f);
    }
    // Opposite vectors have a zero cross product, which leaves nothing to take a sign from, so
    // only the unsigned angle is checked.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180, 1e-4f);
}

TEST(Vector3Projection, ProjectProjectOnPlaneAndReflect)
{
    const Vector3 v{3, 4, 5};
    // The axis is 2 long, so the projection must divide by its squared length: 4 * 2 / 4 = 2,
    // times the axis gives y = 4. The plane part is what remains, {3, 0, 5}.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    // v - 2(v.n)n with v.n = -1 adds 2 to y, turning -1 into 1.
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), (Vector3{4, 10, 18}));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), (Vector3{1, 2, 3}));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), (Vector3{4, 5, 6}));
}

TEST(Vector3Motion, MoveTowardsStopsOnTheTarget)
{
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    // {0, 3, 4} is 5 away, so a step of 5 just arrives and one of 50 must not overshoot. Equal
    // points have no direction to move in and must stay put.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {0, 3, 4}, 5, {0, 3, 4}},
        {{0, 0, 0}, {0, 3, 4}, 50, {0, 3, 4}},
        {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, -8}, 2.5f, {0, 0, -2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.current) + " -> " + Show(c.target));
        EXPECT_TRUE(Near(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected));
    }
    // Landing on the target is exact, so callers can test arrival with ==.
    EXPECT_EQ(Vector3::MoveTowards({0.1f, 0.2f, 0.3f}, {0.3f, 0.2f, 0.1f}, 1), (Vector3{0.3f, 0.2f, 0.1f}));
    // Lerp clamps its parameter to 0..1, so 2 gives the end point, while LerpUnclamped runs on to
    // twice the distance.
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), {2, 4, 6}));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 2), {4, 8, 12}));
}

TEST(Vector2Basics, AnglesMotionAndLength)
{
    // In 2D the sign needs no axis: turning from right to up is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::up, Vector2::right), 90, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::left, Vector2::right), 180, 1e-4f);
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10), (Vector2{3, 4}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {3, 4}, 1), {0.6f, 0.8f}));
    EXPECT_EQ(Vector2::zero.Normalized(), Vector2::zero);
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({6, 8}, 5), {3, 4}));
    EXPECT_NEAR(Vector2::Distance({1, 1}, {4, 5}), 5, 1e-6f);
    EXPECT_TRUE(Near(Vector2::Lerp({0, 0}, {2, 2}, -1), {0, 0}));
}

}  // namespace
