/*
 * Checks the geometry of a spline path: its length, and the position and direction at a distance
 * along it. Paths are built from child points with MakePath, then queried directly, without
 * running frames. The expected numbers come from layouts simple enough to add up by hand, and some
 * tests change a path between two queries to see that the answers follow. The last two tests cover
 * paths with too few points or with points on top of each other.
 */
#include "SplineTestSupport.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

class SplinePathTest : public ::testing::Test {
protected:
    Engine engine;
};

// The nearest the curve comes to a point, searched finely along its length.
float ClosestApproach(const SplinePath& path, Vector3 point)
{
    float closest = std::numeric_limits<float>::max();
    // Samples 1 mm apart leave a point on the curve within about half a millimetre of one of them,
    // which is why callers can ask for less than 1e-3. Distance 0 is sampled even when the length
    // is 0.
    for (float distance = 0; distance <= path.Length(); distance += 0.001f)
        closest = std::min(closest, Vector3::Distance(path.PositionAt(distance), point));
    return closest;
}

TEST_F(SplinePathTest, ACurvePassesThroughEveryPointAndBendsBetweenThem)
{
    SplinePath& path = MakePath({{0, 0, 0}, {4, 0, 0}, {6, 0, 4}, {2, 0, 7}});
    for (int i = 0; i < path.PointCount(); ++i)
        EXPECT_LT(ClosestApproach(path, PointOf(path, i).Position()), 1e-3f) << "point " << i;
    EXPECT_EQ(path.PositionAt(0), Vector3(0, 0, 0));
    // A distance past the end gives the last point.
    EXPECT_EQ(path.PositionAt(path.Length() + 5), Vector3(2, 0, 7));

    // Rounding the corners makes the curve longer than the straight legs through the same points.
    const float straight = 4.0f + Vector3::Distance({4, 0, 0}, {6, 0, 4}) + 5.0f;
    EXPECT_GT(path.Length(), straight + 0.05f);
    // The same path switches to straight legs in place; its length must follow without the points
    // being touched.
    path.linear = true;
    EXPECT_NEAR(path.Length(), straight, 1e-4f);
    EXPECT_NEAR(path.PositionAt(2).x, 2.0f, 1e-5f);
}

TEST_F(SplinePathTest, DirectionFollowsTheLegs)
{
    SplinePath& path = MakePath({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, true);
    EXPECT_LT(Vector3::Distance(path.DirectionAt(1), Vector3::right), 1e-5f);
    // Both legs are 3 m long, so 4 m is 1 m into the second one.
    EXPECT_LT(Vector3::Distance(path.DirectionAt(4), Vector3::forward), 1e-5f);
    EXPECT_LT(Vector3::Distance(path.DirectionAt(99), Vector3::forward), 1e-5f);  // at the end: the last leg's
}

TEST_F(SplinePathTest, MovedAndRemovedPointsReshapeTheCurveAtOnce)
{
    SplinePath& path = MakePath({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, true);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-5f);
    // The second leg now goes from (5, 0, 0) to (5, 0, 8), so the length is 5 + 8 = 13.
    PointOf(path, 2).SetPosition({5, 0, 8});
    EXPECT_NEAR(path.Length(), 13.0f, 1e-5f);
    PointOf(path, 2).SetParent(nullptr);
    EXPECT_NEAR(path.Length(), 5.0f, 1e-5f);
}

TEST_F(SplinePathTest, TooFewPointsMakeNoCurve)
{
    SplinePath& empty = MakePath({});
    EXPECT_EQ(empty.Length(), 0.0f);
    // Without a leg there is no direction to give, and the answer is the zero vector instead of a
    // division by zero length.
    EXPECT_EQ(empty.DirectionAt(0), Vector3::zero);
    SplinePath& single = MakePath({{1, 2, 3}});
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_EQ(single.PositionAt(4), Vector3(1, 2, 3));
}

TEST_F(SplinePathTest, CoincidentPointsStayFinite)
{
    // The first and last legs have no length, so the 4 m all come from the middle one.
    SplinePath& path = MakePath({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}});
    EXPECT_NEAR(path.Length(), 4.0f, 1e-3f);
    const Vector3 middle = path.PositionAt(2);
    EXPECT_TRUE(std::isfinite(middle.x) && std::isfinite(middle.y) && std::isfinite(middle.z));
    // The leg at distance 0 has no direction of its own; the next one with a length supplies it.
    EXPECT_LT(Vector3::Distance(path.DirectionAt(0), Vector3::right), 1e-3f);
}

}  // namespace
