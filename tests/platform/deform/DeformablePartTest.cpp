#include "platform/deform/DeformablePart.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 4 x 4 m panel of 0.5 m cells facing up, twice as wide in the world as in its mesh, so that
// every distance and bound is checked in world metres.
class DeformablePartTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& panel = MakePanel();
    MeshRenderer& renderer = *panel.GetComponent<MeshRenderer>();
    DeformablePart& part = panel.AddComponent<DeformablePart>();
    std::shared_ptr<Mesh> shared = renderer.SharedMesh();

    static SceneObject& MakePanel()
    {
        SceneObject& object = SceneObject::Create("door");
        object.transform().SetLocalPosition({10, 1, 0});
        object.transform().SetLocalScale({2, 1, 2});
        object.AddComponent<MeshRenderer>().SetMesh(Mesh::MakePlane(2.0f, 4));
        return object;
    }

    // World height of the vertex nearest a world point on the panel.
    float HeightNear(float x, float z) const
    {
        const Mesh& mesh = *renderer.SharedMesh();
        float best = 1e9f, height = 0;
        for (const Vector3& local : mesh.positions) {
            const Vector3 world = panel.transform().TransformPoint(local);
            const float d = std::hypot(world.x - x, world.z - z);
            if (d < best) best = d, height = world.y;
        }
        return height;
    }
};

TEST_F(DeformablePartTest, ADentPushesNearVerticesMostAndLeavesFarOnesAndTheSharedMeshAlone)
{
    part.radius = 1.5f;
    part.depthPerStrength = 0.01f;
    part.maxDeformation = 0.5f;
    const std::vector<Vector3> before = shared->positions;

    part.Dent({10, 1, 0}, Vector3::down, 10); // 0.1 m at the point

    EXPECT_NEAR(HeightNear(10, 0), 0.9f, 1e-4f);
    const float near = HeightNear(11, 0); // 1 m away: (1 - 1/1.5)^2 of the depth
    EXPECT_NEAR(near, 1.0f - 0.1f / 9.0f, 1e-4f);
    EXPECT_FLOAT_EQ(HeightNear(12, 2), 1.0f) << "beyond the radius";
    EXPECT_NEAR(part.MaxOffset(), 0.1f, 1e-4f);
    EXPECT_NE(renderer.SharedMesh(), shared) << "the part dents a mesh of its own";
    EXPECT_EQ(shared->positions, before);
}

TEST_F(DeformablePartTest, DentsAreBoundedByImpactAndByTheTotalThePartCanTake)
{
    part.radius = 1.0f;
    part.depthPerStrength = 0.01f;
    part.maxDeformation = 0.15f;
    part.Dent({10, 1, 0}, Vector3::down, 1000); // one violent impact
    EXPECT_NEAR(part.MaxOffset(), 0.15f, 1e-4f);
    for (int hit = 0; hit < 20; ++hit) part.Dent({10, 1, 0}, Vector3::down, 10); // many small ones
    EXPECT_NEAR(part.MaxOffset(), 0.15f, 1e-4f);
    EXPECT_NEAR(HeightNear(10, 0), 0.85f, 1e-4f);
}

TEST_F(DeformablePartTest, ImpactsWithoutStrengthOrDirectionChangeNothing)
{
    for (float strength : {0.0f, -5.0f, std::nanf("")}) part.Dent({10, 1, 0}, Vector3::down, strength);
    part.Dent({10, 1, 0}, Vector3::zero, 10);
    EXPECT_FALSE(part.IsDented());
    EXPECT_EQ(renderer.SharedMesh(), shared) << "no copy before a real dent";
    part.Repair(100); // nothing to repair: no harm
    EXPECT_EQ(renderer.SharedMesh(), shared);
}

TEST_F(DeformablePartTest, RepairMovesBackByItsShareAndAFullRepairRestoresTheShapeExactly)
{
    part.radius = 1.5f;
    part.maxDeformation = 1.0f;
    part.Dent({10, 1, 0}, Vector3::down, 20); // 0.2 m
    part.Dent({9, 1, 1}, {0.3f, -1, 0}, 10);
    const std::vector<Vector3> original = shared->positions;

    struct Case {
        float percent;
        float offsetAfter; // share of the offset before
    };
    for (Case c : {Case{0, 1}, Case{50, 0.5f}, Case{-20, 1}}) {
        const float before = part.MaxOffset();
        part.Repair(c.percent);
        EXPECT_NEAR(part.MaxOffset(), before * c.offsetAfter, 1e-5f) << c.percent << " %";
    }
    part.Repair(250); // clamped to a full repair
    EXPECT_EQ(part.DentedMesh()->positions, original);
    EXPECT_FALSE(part.IsDented());

    // A repaired part dents again from its original shape.
    part.Dent({10, 1, 0}, Vector3::down, 10);
    EXPECT_NEAR(part.MaxOffset(), 0.1f, 1e-4f);
}

TEST_F(DeformablePartTest, ALinkedRendererOnAnotherObjectIsTheOneThatDents)
{
    SceneObject& holder = SceneObject::Create("damage");
    DeformablePart& remote = holder.AddComponent<DeformablePart>();
    remote.meshRenderer = &renderer;
    remote.radius = 1.0f;
    remote.Dent({10, 1, 0}, Vector3::down, 5);
    EXPECT_NE(renderer.SharedMesh(), shared);
    EXPECT_NEAR(HeightNear(10, 0), 0.95f, 1e-4f) << "measured in the panel's frame";
}

} // namespace
