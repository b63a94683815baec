/*
 * Checks position, rotation and scale through a parent chain, along with reparenting, version
 * counting and child lookup. A fixture supplies two root objects, which the tests join in
 * different ways before comparing world and local values. World values must stay correct after a
 * parent moves, even if the child's pose was read before.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

// Compares each axis within 1e-4, since rotations go through floating-point trigonometry and
// rarely give exact values.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = SceneObject::Create("child");
};

TEST_F(TransformTest, WorldPoseFollowsTheParentChain)
{
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0}); // yaw right: local forward points along +x
    parent.transform().SetLocalScale({2, 2, 2});
    // Passing false keeps the local values instead of the world pose; the local position is then
    // set explicitly.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({0, 0, 1});

    // The local offset of 1 along z is doubled by the scale and turned to +x by the yaw: 10 + 2 =
    // 12.
    ExpectNear(child.transform().Position(), {12, 0, 0});
    ExpectNear(child.transform().Forward(), {1, 0, 0});
    ExpectNear(child.transform().LossyScale(), {2, 2, 2});

    parent.transform().SetPosition({0, 5, 0}); // moving the parent moves the cached child
    ExpectNear(child.transform().Position(), {2, 5, 0});
    // The way back: the world offset of 2 along x is turned back to z and halved to 1.
    ExpectNear(parent.transform().InverseTransformPoint(child.transform().Position()), {0, 0, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessToldNot)
{
    parent.transform().SetPosition({3, 0, 0});
    parent.transform().SetEulerAngles({0, 45, 0});
    child.transform().SetPosition({1, 1, 1});

    // By default the local values are recomputed so that the child stays where it is in the world.
    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().Position(), {1, 1, 1}, "kept");
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(parent.transform().GetChild(0), &child.transform());

    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().Position(), {1, 1, 1}, "back at the root");

    child.transform().SetParent(&parent.transform(), false);
    // At the root local and world agree, so the kept local value is {1, 1, 1}; the world position
    // is now a different one.
    ExpectNear(child.transform().LocalPosition(), {1, 1, 1}, "local kept");
}

TEST_F(TransformTest, EulerAnglesReadBackWithinZeroTo360)
{
    child.transform().SetEulerAngles({-10, 270, 0});
    Vector3 euler = child.transform().EulerAngles();
    // An angle of -10 reads back as 350. The tolerance is wider here because the angles are
    // recovered from the stored rotation.
    EXPECT_NEAR(euler.x, 350, 1e-2f);
    EXPECT_NEAR(euler.y, 270, 1e-2f);
}

TEST_F(TransformTest, WorldVersionGrowsWhenTheObjectOrAParentMoves)
{
    child.transform().SetParent(&parent.transform());
    uint64_t before = child.transform().WorldVersion();
    parent.transform().SetPosition({1, 0, 0});
    uint64_t afterParentMove = child.transform().WorldVersion();
    // The child itself was not touched; its version grows because its parent moved.
    EXPECT_GT(afterParentMove, before);
    EXPECT_EQ(child.transform().WorldVersion(), afterParentMove) << "reading does not move";
}

TEST_F(TransformTest, FindWalksChildPathsAndRefusesCycles)
{
    child.transform().SetParent(&parent.transform());
    SceneObject& grandchild = SceneObject::Create("leaf");
    grandchild.transform().SetParent(&child.transform());
    EXPECT_EQ(parent.transform().Find("child/leaf"), &grandchild.transform());
    EXPECT_EQ(parent.transform().Find("child/missing"), nullptr);

    ScopedLogCapture log;
    // Would make the parent a child of its own grandchild. The call is refused with a log message
    // and the parent stays at the root.
    parent.transform().SetParent(&grandchild.transform());
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_TRUE(log.Contains("own descendant"));
}

} // namespace
