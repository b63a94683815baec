/*
 * Checks the rotation conventions first, then Euler conversion, algebra, look rotations and
 * blending, which all rest on those conventions. Turns follow the left-hand rule, Euler angles
 * apply roll, then pitch, then yaw, and a product applies its right operand first. Since q and -q
 * are the same rotation, and several Euler triples can be too, most results are compared with
 * SameRotation or by turning a vector. Exact equality is kept for fallbacks that return the
 * identity and for steps that must land on their target.
 */
#include "platform/math/Quaternion.h"

#include "MathTestSupport.h"

#include <vector>

namespace {

TEST(QuaternionConventions, AxisRotationsFollowTheLeftHandRule)
{
    struct Case {
        const char* what;
        Quaternion rotation;
        Vector3 input, expected;
    };
    // The expected numbers are the sine and cosine of the angle: a pitch of 30 sends forward to y
    // = -0.5 and z = 0.866. The last two rows pin the input rule: the axis is normalized, and a
    // zero axis gives no turn instead of a division by zero.
    const Case cases[] = {
        {"positive pitch looks down", Quaternion::AngleAxis(90, Vector3::right), Vector3::forward, Vector3::down},
        {"positive pitch lifts up to forward", Quaternion::AngleAxis(90, Vector3::right), Vector3::up,
         Vector3::forward},
        {"positive yaw turns right", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {"positive yaw turns right to back", Quaternion::AngleAxis(90, Vector3::up), Vector3::right, Vector3::back},
        {"positive roll turns right to up", Quaternion::AngleAxis(90, Vector3::forward), Vector3::right,
         Vector3::up},
        {"pitch from Euler", Quaternion::FromEuler(30, 0, 0), Vector3::forward, {0, -0.5f, 0.8660254f}},
        {"yaw from Euler", Quaternion::FromEuler(0, 30, 0), Vector3::forward, {0.5f, 0, 0.8660254f}},
        {"roll from Euler", Quaternion::FromEuler(0, 0, 30), Vector3::right, {0.8660254f, 0.5f, 0}},
        {"axis need not be unit", Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward, Vector3::right},
        {"zero axis is no turn", Quaternion::AngleAxis(90, Vector3::zero), Vector3::forward, Vector3::forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(c.rotation * c.input, c.expected));
    }
}

TEST(QuaternionConventions, EulerAppliesRollThenPitchThenYaw)
{
    // Each pair turns one axis to where only the z-x-y order puts it.
    struct Case {
        Vector3 euler, input, expected;
    };
    // In the first row the wrong order would show at once: yaw first turns forward to right, and
    // pitch, which turns about that axis, would leave it there instead of pointing down.
    const Case cases[] = {
        {{90, 90, 0}, Vector3::forward, Vector3::down},  // pitch before yaw: yaw cannot move "down"
        {{0, 90, 90}, Vector3::up, Vector3::forward},    // roll makes up left, then yaw makes left forward
        {{90, 0, 90}, Vector3::right, Vector3::forward}, // roll makes right up, then pitch makes up forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.euler));
        EXPECT_TRUE(Near(Quaternion::FromEuler(c.euler) * c.input, c.expected));
    }
}

TEST(QuaternionConventions, EulerEqualsYawTimesPitchTimesRoll)
{
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {89, -90, 250}, {300, 45, 180}, {0, 0, 0}};
    for (const Vector3& e : angles) {
        SCOPED_TRACE(Show(e));
        // Read from right to left: roll acts first and yaw last. Reordering the factors changes
        // the rotation.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::FromEuler(e), composed));
    }
}

TEST(QuaternionEuler, ToEulerRoundTripsInto0To360)
{
    struct Case {
        Vector3 euler;
        Vector3 expected;  // as ToEuler reports it
    };
    // The reported pitch stays between straight down and straight up, as 0..90 or 270..360. A
    // pitch of 120 is therefore given as 60, with yaw and roll both turned by 180. Negative inputs
    // come back a turn higher, -30 as 330.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{350, 10, 20}, {350, 10, 20}},
        {{45, 359.5f, 359.9f}, {45, 359.5f, 359.9f}},
        {{0, 180, 0}, {0, 180, 0}},
        {{10, 0, 180}, {10, 0, 180}},
        {{-89.5f, 200, 15}, {270.5f, 200, 15}},
        {{89, 123, 321}, {89, 123, 321}},
        {{120, 0, 0}, {60, 180, 180}},    // past straight down: the same pose seen from behind
        {{0, 720 + 30, -360}, {0, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.euler));
        const Vector3 e = Quaternion::FromEuler(c.euler).ToEuler();
        // Compared as directions, since a zero angle with a rounding error may be reported just
        // below 360.
        EXPECT_TRUE(SameAngle(e.x, c.expected.x, 2e-3f)) << Show(e);
        EXPECT_TRUE(SameAngle(e.y, c.expected.y, 2e-3f)) << Show(e);
        EXPECT_TRUE(SameAngle(e.z, c.expected.z, 2e-3f)) << Show(e);
    }
}

TEST(QuaternionEuler, FacingStraightUpOrDownPutsTheTurnInYaw)
{
    struct Case {
        Vector3 euler, expected;
    };
    // Straight down yaw and roll share one axis as yaw - roll, straight up as yaw + roll.
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    // With pitch at 90, yaw 30 and roll 20 cannot be told apart from yaw 10 alone, so roll is
    // reported as 0 and yaw takes the whole turn. At -90 the two add up to 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.euler));
        const Vector3 e = Quaternion::FromEuler(c.euler).ToEuler();
        // The tolerance is ten times that of the round trip above. The sine of the pitch is flat
        // at the pole: one float step below 1 is already about 0.02 degrees away.
        EXPECT_TRUE(SameAngle(e.x, c.expected.x, 2e-2f)) << Show(e);
        EXPECT_TRUE(SameAngle(e.y, c.expected.y, 2e-2f)) << Show(e);
        EXPECT_TRUE(SameAngle(e.z, c.expected.z, 2e-2f)) << Show(e);
    }
}

TEST(QuaternionEuler, ToEulerRebuildsTheSameRotationEverywhere)
{
    // A grid over all angles plus the poles and their close neighbours, where decompositions
    // usually lose precision.
    std::vector<Vector3> angles;
    // Steps of 37, 41 and 43 avoid multiples of 90 apart from the start at -180, so the 810 grid
    // poses are mostly uneven ones.
    for (float x = -180; x < 180; x += 37)
        for (float y = -180; y < 180; y += 41)
            for (float z = -180; z < 180; z += 43)
                angles.push_back({x, y, z});
    // These pitches close in on the poles from both sides, 90.01 being just past straight down, to
    // cover the switch between the ordinary formula and the pole case.
    for (float pitch : {90.0f, -90.0f, 89.9f, 89.99f, 89.999f, 89.9999f, -89.99f, 270.001f, 90.01f})
        for (float yaw : {0.0f, 33.0f, 181.0f})
            for (float roll : {0.0f, 12.0f, 300.0f})
                angles.push_back({pitch, yaw, roll});

    for (const Vector3& input : angles) {
        const Quaternion q = Quaternion::FromEuler(input);
        const Vector3 e = q.ToEuler();
        for (int axis = 0; axis < 3; ++axis) {
            // The range is half open: an angle that rounds up to 360 has to come back as 0.
            ASSERT_GE(e[axis], 0.0f) << Show(input);
            ASSERT_LT(e[axis], 360.0f) << Show(input);
        }
        // The triples themselves may differ from the input, as 120 and 60 do above, so the rebuilt
        // rotation is what counts.
        ASSERT_TRUE(SameRotation(Quaternion::FromEuler(e), q)) << Show(input) << " gave " << Show(e);
    }
}

TEST(QuaternionAlgebra, CompositionAppliesTheRightOperandFirst)
{
    const Quaternion a = Quaternion::FromEuler(20, 70, -15);
    const Quaternion b = Quaternion::FromEuler(-50, 10, 100);
    const Vector3 v{1, -2, 3};
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
    // Shows that the order matters for these two turns. If they commuted, the check above would
    // pass with a reversed product too.
    EXPECT_FALSE(Near((a * b) * v, (b * a) * v, 1e-2f));
}

TEST(QuaternionAlgebra, InverseUndoesTheTurn)
{
    const Quaternion q = Quaternion::FromEuler(33, -120, 77);
    const Vector3 v{4, 5, -6};
    EXPECT_TRUE(Near(q.Inverse() * (q * v), v, 1e-5f));
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity()));
    // Twice the unit length, so Inverse is also tried on a quaternion that nobody normalized.
    const Quaternion longer{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    EXPECT_TRUE(SameRotation(longer * longer.Inverse(), Quaternion::Identity()));
    // A zero quaternion has no direction to scale up, so the identity stands in for a division by
    // zero.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
}

TEST(QuaternionAlgebra, EqualityIsExactButApproximatelyComparesRotations)
{
    const Quaternion q = Quaternion::FromEuler(10, 20, 30);
    // Equality goes by components, so the two signs of one rotation count as different. Code that
    // asks about the turn itself needs Approximately or Angle.
    EXPECT_FALSE(q == -q);
    EXPECT_TRUE(Quaternion::Approximately(q, -q));
    EXPECT_FALSE(Quaternion::Approximately(q, Quaternion::FromEuler(10, 20, 30.1f)));
    EXPECT_NEAR(Quaternion::Angle(q, -q), 0, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(30, Vector3::up), Quaternion::AngleAxis(-50, Vector3::up)), 80,
                1e-3f);
    // The cosine of half this angle, 0.005 degrees, differs from 1 by about 4e-9 and rounds to 1
    // in a float. An angle taken from that cosine alone would be 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::up)), 0.01f, 1e-5f);
}

TEST(QuaternionAlgebra, ToAngleAxisReportsTheShortTurn)
{
    struct Case {
        float angle;
        Vector3 axis;
        float expectedAngle;
        Vector3 expectedAxis;
    };
    // A turn of 270 about right is reported as 90 about left. With no turn there is no axis to
    // recover, so right is returned whatever axis went in.
    const Case cases[] = {
        {40, Vector3::up, 40, Vector3::up},
        {170, {1, 1, 0}, 170, Vector3{1, 1, 0}.Normalized()},
        {270, Vector3::right, 90, Vector3::left},
        {0, Vector3::forward, 0, Vector3::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Starts at a value that no row expects, so an output left unwritten fails.
        float angle = -1;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.expectedAngle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.expectedAxis));
    }
}

TEST(QuaternionAlgebra, SignedAngleAgreesWithAngleAxis)
{
    const Vector3 axis = Vector3{0.3f, 1, -0.2f}.Normalized();
    // Both vectors are laid into the plane across the axis. Turning about the axis keeps a
    // vector's part along it, so otherwise from might never reach to.
    const Vector3 from = Vector3::ProjectOnPlane({1, 0, 0.4f}, axis).Normalized();
    const Vector3 to = Vector3::ProjectOnPlane({-0.5f, 0.2f, 1}, axis).Normalized();
    const float angle = Vector3::SignedAngle(from, to, axis);
    EXPECT_TRUE(Near(Quaternion::AngleAxis(angle, axis) * from, to, 1e-5f));
}

TEST(QuaternionLook, LookRotationFacesForwardAndKeepsUpUp)
{
    struct Case {
        Vector3 forward, up;
    };
    // Neither vector has to be unit length, nor up square to forward. Where forward is vertical,
    // up is given as back, because a parallel up says nothing about the roll.
    const Case cases[] = {
        {Vector3::forward, Vector3::up}, {Vector3::right, Vector3::up},  {Vector3::back, Vector3::up},
        {{1, 1, 1}, Vector3::up},        {{0.2f, -3, 1}, Vector3::up},   {Vector3::up, Vector3::back},
        {{5, 0, 0}, {0, 1, 1}},          {{-1, 0.001f, 0}, Vector3::up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.forward) + " up " + Show(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.Normalized()));
        // Up stays in the plane of up and forward, on up's side.
        const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, c.forward).Normalized();
        // For forward (1, 1, 1) and up (0, 1, 0) the projection is (-1/3, 2/3, -1/3), which is
        // normalized before comparing.
        EXPECT_TRUE(Near(q.Up(), expectedUp, 1e-4f));
        EXPECT_NEAR(Vector3::Dot(q.Right(), c.forward), 0, 1e-5f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::FromEuler(0, 90, 0)));
    // Down and forward in equal parts is a pitch of +45, as positive pitch looks down.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::FromEuler(45, 0, 0)));
}

TEST(QuaternionLook, DegenerateLookRotationsStayUsable)
{
    // Without a direction to face, the result is the identity and not NaN components.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::Identity());
    // Up parallel to forward: still faces forward.
    for (Vector3 f : {Vector3::up, Vector3::down, Vector3{0, 4, 0}}) {
        SCOPED_TRACE(Show(f));
        // Only the facing is checked, as the roll is a free choice when up gives no hint. The
        // vector of length 4 makes sure the parallel case is also recognised for unnormalized
        // input.
        EXPECT_TRUE(Near(Quaternion::LookRotation(f) * Vector3::forward, f.Normalized()));
    }
}

TEST(QuaternionLook, FromToRotationTakesFromOntoTo)
{
    struct Case {
        Vector3 from, to;
    };
    // Opposite vectors have a zero cross product and so no axis of their own. Any axis at right
    // angles to them will do, and the checks do not ask which one was picked.
    const Case cases[] = {
        {Vector3::right, Vector3::up},   {Vector3::forward, {1, 1, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::up, Vector3::down},    {Vector3::right, Vector3::left}, {{1, 1, 1}, {-1, -1, -1}},
        {Vector3::up, Vector3::up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.from) + " -> " + Show(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
        // The turn must also be the shortest one. Without this check a rotation with an extra
        // twist about the target direction would pass.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
}

TEST(QuaternionBlend, SlerpTakesTheShortWayAtConstantSpeed)
{
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(270, Vector3::up);  // -90 the short way
    // One of the two signs has a negative dot product with a, so the loop covers both the flipped
    // and the unflipped path. A blend that skipped the flip would go 270 degrees round for one of
    // them.
    for (Quaternion target : {b, -b}) {
        SCOPED_TRACE(Show(target));
        for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            SCOPED_TRACE(t);
            // Constant speed means the angle grows in step with t: a quarter of the way is -22.5
            // degrees.
            EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, t), Quaternion::AngleAxis(-90 * t, Vector3::up)));
        }
    }
}

TEST(QuaternionBlend, LerpAlsoTakesTheShortWay)
{
    const Quaternion a = Quaternion::FromEuler(0, 10, 0);
    const Quaternion b = -Quaternion::FromEuler(0, 50, 0);
    // Halfway between 10 and 50 is 30 by symmetry, even though Lerp does not turn at an even
    // speed.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::FromEuler(0, 30, 0)));
    const Quaternion mid = Quaternion::Lerp(a, b, 0.3f);
    // Points on the straight line between two unit quaternions are shorter than 1, so the blend
    // has to be normalized again. At 0.3 only the length is checked, not the angle.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(mid, mid)), 1, 1e-6f);
}

TEST(QuaternionBlend, ClampedBlendsStopAtTheEnds)
{
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::right);
    const Quaternion b = Quaternion::AngleAxis(40, Vector3::right);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 3), b));
    // Twice the 30 degree turn, counted from the start at 10, gives 70.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(70, Vector3::right)));
    // Nearly equal rotations take the straight path without dividing by a vanishing sine.
    const Quaternion c = Quaternion::AngleAxis(10.001f, Vector3::right);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::AngleAxis(10.0005f, Vector3::right)));
}

TEST(QuaternionBlend, RotateTowardsStepsAndLandsExactly)
{
    const Quaternion from = Quaternion::FromEuler(0, 0, 0);
    const Quaternion to = Quaternion::FromEuler(0, 95, 0);
    Quaternion current = from;
    // Nine steps of 10 reach 90 of the 95 degrees. Each is measured from the start, so an error
    // that builds up over the steps would show.
    for (int step = 1; step <= 9; ++step) {
        current = Quaternion::RotateTowards(current, to, 10);
        ASSERT_NEAR(Quaternion::Angle(from, current), 10.0f * step, 1e-3f);
    }
    // Only 5 degrees are left for a step of 10, so the target itself is returned. The exact
    // comparison lets callers test for arrival with ==.
    current = Quaternion::RotateTowards(current, to, 10);
    EXPECT_EQ(current, to);
    // Nothing is left to turn here, so a step divided by the remaining angle would be a division
    // by zero.
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
}

}  // namespace
