/*
 * Checks boxes, rectangles, rays and planes with small hand-computed shapes. The edge rules differ
 * and are pinned here: a Bounds counts its faces as inside, while a Rect leaves out its maximum
 * edges. The plane tests build on a ray whose direction has been made unit length, so distances
 * along it are in world units.
 */
#include "platform/math/Bounds.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

#include "MathTestSupport.h"

namespace {

TEST(BoundsBox, CornersContainsAndIntersects)
{
    // The arguments are centre and full size: 1, 2, 3 minus half of 2, 4, 6 puts the lower corner
    // at the origin.
    const Bounds box({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(box.Min(), (Vector3{0, 0, 0}));
    EXPECT_EQ(box.Max(), (Vector3{2, 4, 6}));
    EXPECT_EQ(box.Size(), (Vector3{2, 4, 6}));
    EXPECT_TRUE(box.Contains({2, 4, 6}));  // faces are inside
    EXPECT_FALSE(box.Contains({2.01f, 1, 1}));

    struct Case {
        Bounds other;
        bool intersects;
    };
    // One separated axis is enough to miss: the last box is wide in x and y but spans z -1.5 to
    // -0.5, below this box's 0.
    const Case cases[] = {
        {Bounds({1, 2, 3}, {1, 1, 1}), true},   // inside
        {Bounds({3, 2, 3}, {2, 2, 2}), true},   // touching a face
        {Bounds({3.1f, 2, 3}, {2, 2, 2}), false},
        {Bounds({1, 2, -1}, {10, 10, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.other.center));
        EXPECT_EQ(box.Intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.Intersects(box), c.intersects);
    }
}

TEST(BoundsBox, EncapsulateGrowsToTakeInPointsAndBoxes)
{
    Bounds box({0, 0, 0}, {2, 2, 2});
    box.Encapsulate(Vector3{3, 0, -2});
    EXPECT_EQ(box.Min(), (Vector3{-1, -1, -2}));
    EXPECT_EQ(box.Max(), (Vector3{3, 1, 1}));
    // This box spans y 4.5 to 5.5, so only the upper y moves.
    box.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(box.Max(), (Vector3{3, 5.5f, 1}));
    EXPECT_EQ(box.Min(), (Vector3{-1, -1, -2}));
    EXPECT_EQ(box.ClosestPoint({10, 0, 0}), (Vector3{3, 0, 0}));
}

TEST(RectArea, ContainsTakesMinEdgesButNotMaxEdges)
{
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.Min(), (Vector2{10, 20}));
    EXPECT_EQ(r.Max(), (Vector2{40, 60}));
    EXPECT_EQ(r.Center(), (Vector2{25, 40}));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    // With the maximum edge left out, neighbours that share x = 40 do not overlap.
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // side by side
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(RayAndPlane, RayDirectionIsUnitAndPlaneRaycastMeasuresAlongIt)
{
    const Ray ray({0, 10, 0}, {0, -5, 0});
    EXPECT_EQ(ray.direction, Vector3::down);
    EXPECT_EQ(ray.GetPoint(4), (Vector3{0, 6, 0}));

    const Plane ground(Vector3::up, Vector3{0, 2, 0});
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    // From y = 10 down to the plane at y = 2. With the raw direction of length 5 it would be 1.6.
    EXPECT_FLOAT_EQ(enter, 8);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::up), enter));  // plane behind
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::right), enter));  // parallel
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, -1, 5}), -3);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_EQ(ground.ClosestPointOnPlane({4, 9, 4}), (Vector3{4, 2, 4}));
    EXPECT_FALSE(ground.Flipped().GetSide({0, 3, 0}));
}

TEST(RayAndPlane, ThreePointPlaneFacesTheSideThatSeesThemClockwise)
{
    // Seen from z = -5 looking forward, (0,0,0) -> (0,1,0) -> (1,0,0) runs clockwise.
    const Plane p(Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{1, 0, 0});
    // The normal follows the order of the points: (0,1,0) cross (1,0,0) is (0,0,-1). Swapping two
    // points would flip it.
    EXPECT_TRUE(Near(p.normal, Vector3::back));
    EXPECT_TRUE(p.GetSide({0, 0, -5}));
}

}  // namespace
