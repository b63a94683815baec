/*
 * Checks the spatial queries of Physics: rays, overlaps, layer masks, trigger handling, world
 * bounds and settings. The queries are static calls that take no engine, so a test places
 * colliders, sometimes runs a step, and asks at once. The expected distances are measured to the
 * faces of the boxes, not to their centres. One test works tens of kilometres from the origin,
 * where float precision sets the tolerances.
 */
#include "PhysicsTestScene.h"

#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

using namespace physics_test;

namespace {

// Holds the engine that must exist while objects are created and queried, even in tests that never
// run a step.
class QueryTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider)
{
    SceneObject& ground = MakeGroundTile({0, 0, 0}, 20);
    SceneObject& crate = MakeBox("Crate", {4, 1, 0}, {2, 2, 2}, false);
    // Seen before any step: new colliders join the world for queries at once.
    auto down = Physics::Raycast({1, 10, 2}, Vector3::down);
    // An empty result ends the test here, before the hit is dereferenced.
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 10.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(down->point, {1, 0, 2}), 0.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(down->collider.Get(), ground.GetComponent<MeshCollider>());
    EXPECT_EQ(down->Body(), nullptr);

    auto side = Physics::Raycast({0, 1, 0}, Vector3::right, 100);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->collider.Get(), crate.GetComponent<BoxCollider>());
    // The crate is 2 m wide around x = 4, so its near face is at 3. The ray of length 2.9 below
    // stops just short of it and finds nothing.
    EXPECT_NEAR(side->distance, 3.0f, 1e-3f);
    EXPECT_NEAR(side->normal.x, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::right, 2.9f));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::up));
}

// The boxes are made in the order 7, 3, 5, so a result in order of creation would fail. Near faces
// lie half a metre before the centres, at 2.5, 4.5 and 6.5, and the nearest box is the second one
// made.
TEST_F(QueryTest, RaycastAllGivesEachColliderOnceNearestFirst)
{
    MakeGroundTile({0, 0, 0}, 20); // the ray runs level above it
    std::vector<SceneObject*> boxes;
    for (float x : {7.0f, 3.0f, 5.0f}) boxes.push_back(&MakeBox("Box", {x, 1, 0}, {1, 1, 1}, false));
    auto hits = Physics::RaycastAll({0, 1, 0}, Vector3::right, 50);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 6.5f, 1e-3f);
    EXPECT_EQ(hits[0].collider.Get(), boxes[1]->GetComponent<BoxCollider>());
}

// The hit names the child's collider, while Body() gives the rigid body on the parent, which has
// no collider of its own.
TEST_F(QueryTest, RaycastNamesThePartOfACompoundItHit)
{
    SceneObject& root = SceneObject::Create("Truck");
    // Without gravity the root stays at the origin through the step, so the parts remain under the
    // rays at x = -2 and 2.
    root.AddComponent<RigidBody>().useGravity = false;
    Collider* parts[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject& part = SceneObject::Create("Part");
        part.transform().SetParent(&root.transform(), false);
        part.transform().SetLocalPosition({i == 0 ? -2.0f : 2.0f, 0, 0});
        parts[i] = &part.AddComponent<BoxCollider>();
    }
    RunSteps(engine, 1);
    for (int i = 0; i < 2; ++i) {
        auto hit = Physics::Raycast({i == 0 ? -2.0f : 2.0f, 10, 0}, Vector3::down);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider.Get(), parts[i]);
        EXPECT_EQ(hit->Body(), root.GetComponent<RigidBody>());
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    }
}

// The car stands on the ground and covers y 0 to 2 on the ray's path. With only layer 0 in the
// mask the ray goes through it to 0; with only layer 8 it stops on the roof at 2.
TEST_F(QueryTest, LayerMaskLimitsWhatQueriesSee)
{
    MakeGroundTile({0, 0, 0}, 20);
    SceneObject& car = MakeBox("Car", {0, 1, 0}, {2, 2, 2}, false);
    car.layer = 8;
    auto toGround = Physics::Raycast({0, 10, 0}, Vector3::down, 100, LayerBit(0));
    ASSERT_TRUE(toGround);
    EXPECT_NEAR(toGround->point.y, 0.0f, 1e-4f);
    auto toCar = Physics::Raycast({0, 10, 0}, Vector3::down, 100, LayerBit(8));
    ASSERT_TRUE(toCar);
    EXPECT_NEAR(toCar->point.y, 2.0f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 0.5f, LayerBit(8)).size(), 1u);
    // A layer with no object on it: the result is empty although the sphere lies inside the car.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.5f, LayerBit(3)).empty());
}

// Rays and overlaps find trigger colliders by default; QueryTriggers::Ignore leaves them out. The
// zone is the only object, so an ignoring query must come back empty.
TEST_F(QueryTest, TriggersCountUnlessIgnored)
{
    SceneObject& zone = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto hit = Physics::Raycast({0, 10, 0}, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), zone.GetComponent<BoxCollider>());
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, 100, AllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, AllLayers, QueryTriggers::Ignore).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, Quaternion::Identity(), AllLayers, QueryTriggers::Ignore).empty());
}

struct OverlapCase {
    Vector3 centre;
    float radius;
    size_t expected; // of the boxes at x = 0, 3 and 6 (unit size, static or on bodies)

    // Called by gtest to describe the case in a failure message.
    friend void PrintTo(const OverlapCase& c, std::ostream* out)
    {
        *out << "sphere at (" << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << ") r " << c.radius;
    }
};

// Runs each sphere against the same three boxes, built anew in a fresh engine.
class OverlapSphereCases : public QueryTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapSphereCases, FindsTheCollidersItTouches)
{
    MakeBox("Static", {0, 0, 0}, {1, 1, 1}, false);
    MakeBox("Body", {3, 0, 0}, {1, 1, 1}, true);
    MakeBox("Far", {6, 0, 0}, {1, 1, 1}, true);
    // No step has run yet, so this also checks that boxes on bodies can be found straight after
    // creation.
    auto found = Physics::OverlapSphere(GetParam().centre, GetParam().radius);
    EXPECT_EQ(found.size(), GetParam().expected);
}

// From x = 1.5 the nearest faces are at 0.5 and 2.5, both 1 m away, so radius 1.1 touches two
// boxes and 0.9 none. From x = 3 the outer boxes begin 2.5 m away and radius 3.1 takes in all
// three. From 5 m up the nearest top is 4.5 m below, out of reach.
INSTANTIATE_TEST_SUITE_P(Query, OverlapSphereCases,
                         ::testing::Values(OverlapCase{{0, 0, 0}, 0.1f, 1}, OverlapCase{{1.5f, 0, 0}, 1.1f, 2},
                                           OverlapCase{{1.5f, 0, 0}, 0.9f, 0}, OverlapCase{{3, 0, 0}, 3.1f, 3},
                                           OverlapCase{{3, 5, 0}, 1.0f, 0}));

TEST_F(QueryTest, OverlapBoxTurnsWithItsRotation)
{
    MakeBox("Post", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    // A long thin box along z misses the post; turned a quarter about y it reaches it.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {0.2f, 0.2f, 3}, Quaternion::Identity()).empty());
    // The sizes are half extents: turned, the box reaches x = 3, past the post's near face at
    // 1.75. As a full length, 3 would end at 1.5 and miss.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.2f, 0.2f, 3}, Quaternion::AngleAxis(90, Vector3::up)).size(), 1u);
}

// Setting a transform does not reach the queries by itself. Until SyncTransforms runs, the crate
// is not found at its new place.
TEST_F(QueryTest, MovesByHandShowAfterSyncTransforms)
{
    SceneObject& crate = MakeBox("Crate", {0, 0, 0}, {1, 1, 1}, false);
    RunSteps(engine, 1);
    crate.transform().SetPosition({10, 0, 0});
    // Expects nothing on purpose: this is the state between the move and the sync.
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.2f).size(), 0u);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.2f).size(), 1u);
}

// The bounds combine collider size and object scale: 2 * 2 = 4 along x, the other sides unchanged,
// with the centre still at the object's position.
TEST_F(QueryTest, WorldBoundsFollowTheObject)
{
    SceneObject& crate = MakeBox("Crate", {5, 1, 0}, {2, 2, 4}, false);
    crate.transform().SetLocalScale({2, 1, 1});
    RunSteps(engine, 1);
    Bounds bounds = crate.GetComponent<BoxCollider>()->WorldBounds();
    EXPECT_NEAR(Vector3::Distance(bounds.center, {5, 1, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(bounds.Size(), {4, 2, 4}), 0.0f, 1e-3f);
}

TEST_F(QueryTest, SettingsLoadGravityAndLayerMatrix)
{
    nlohmann::json settings = {{"gravity", {0, -5, 0}}, {"ignoreLayerCollisions", {{8, 9}, {10, 10}}}};
    ASSERT_TRUE(Physics::LoadSettings(settings, "physics.json"));
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -5, 0));
    // The file names the pair as 8, 9 and the test asks for 9, 8, since the rule holds in either
    // order. A layer may also ignore itself, as 10 does.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 10));
    // Both layers appear in the list but never together, so this pair still collides.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));

    // Must be in place before the failing load, so that its message is caught.
    ScopedLogCapture log;
    // Layers run from 0 to 31, so 32 is refused: the load returns false, logs the source name it
    // was given, and keeps the earlier matrix.
    EXPECT_FALSE(Physics::LoadSettings({{"ignoreLayerCollisions", {{8, 32}}}}, "physics.json"));
    EXPECT_TRUE(log.Contains("physics.json"));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8)); // left as it was
}

// Map scenes lie tens of kilometres out; ground there is tiles of mesh around their own objects.
TEST_F(QueryTest, FarFromTheOriginRaysAndRestingBodiesStayExact)
{
    // Near 30000 neighbouring floats are about 0.002 apart, so the tolerance of 0.01 below allows
    // only about five such steps.
    const Vector3 far{30000, 0, -30000};
    // The mesh vertices stay within 100 m of the tile's own origin; only the transform holds the
    // large numbers.
    MakeGroundTile(far, 200, 8);
    auto hit = Physics::Raycast(far + Vector3{12.3f, 40, -7.7f}, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 40.0f, 0.01f);
    EXPECT_NEAR(hit->point.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit->point.x, far.x + 12.3f, 0.01f);

    // Set down just above the road, as a spawned trailer is.
    SceneObject& crate = MakeBox("Crate", far + Vector3{5, 0.6f, 5}, {2, 1, 3}, true);
    engine.RunFor(5.0f);
    Vector3 rest = crate.transform().Position();
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_NEAR(rest.x, far.x + 5, 0.01f);
    EXPECT_NEAR(rest.z, far.z + 5, 0.01f);
    EXPECT_TRUE(Quaternion::Approximately(crate.transform().Rotation(), Quaternion::Identity(), 0.5f));
    EXPECT_LT(crate.GetComponent<RigidBody>()->Velocity().Magnitude(), 0.02f);
}

} // namespace
