/*
 * Checks the geometry of the built-in shapes, the loading of mesh files, and the bounds of meshes
 * and of the renderers that draw them. The shape tests run once for each entry in a table of
 * names, kinds and expected sizes. The file tests use fixtures and expect a null result for a bad
 * or missing file. The renderer tests check that world bounds follow the transform and which mesh
 * a renderer ends up with.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {

struct PrimitiveCase {
    const char* name;
    PrimitiveMesh kind;
    Vector3 size;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasTheEditorsSize)
{
    const Bounds bounds = Mesh::Primitive(GetParam().kind)->LocalBounds();
    // The length of the difference covers all three axes in one comparison.
    EXPECT_NEAR(Vector3::Distance(bounds.Size(), GetParam().size), 0, 1e-4f);
    EXPECT_NEAR(bounds.center.Magnitude(), 0, 1e-4f);
}

// Every face must wind clockwise seen from outside, or the GPU culls the faces the camera sees.
TEST_P(PrimitiveMeshTest, FacesWindClockwiseSeenFromOutside)
{
    const Mesh& mesh = *Mesh::Primitive(GetParam().kind);
    const auto& indices = mesh.submeshes[0];
    ASSERT_FALSE(indices.empty());
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector3 a = mesh.positions[indices[i]], b = mesh.positions[indices[i + 1]], c = mesh.positions[indices[i + 2]];
        // With y up, z forward and x to the right, this product points towards a viewer who sees
        // a, b, c run clockwise. For (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), towards someone
        // looking along +z.
        const Vector3 facing = Vector3::Cross(b - a, c - a);
        // Flat shapes face their normal; solids face away from their centre.
        const Vector3 outward = mesh.normals[indices[i]] + (GetParam().size.y > 0 && GetParam().size.z > 0 ? (a + b + c) / 3.0f : Vector3::zero);
        // The plane has no height and the quad no depth, so for them only the normal counts. The
        // solids are centred on the origin, so the middle of a face, taken as a position, already
        // points outward.
        EXPECT_GT(Vector3::Dot(facing, outward), 0) << "triangle " << i / 3;
    }
}

// The last argument turns each case's name into the end of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{"Box", PrimitiveMesh::Box, {1, 1, 1}},
                                           PrimitiveCase{"Sphere", PrimitiveMesh::Sphere, {1, 1, 1}},
                                           PrimitiveCase{"Cylinder", PrimitiveMesh::Cylinder, {1, 2, 1}},
                                           PrimitiveCase{"Plane", PrimitiveMesh::Plane, {10, 0, 10}},
                                           PrimitiveCase{"Quad", PrimitiveMesh::Quad, {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshFileTest, ReadsPositionsCoordinatesAndSubmeshes)
{
    auto mesh = Mesh::LoadFile(GAME_FIXTURES_DIR "/render/ramp_mesh.json");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->positions.size(), 4u);
    EXPECT_EQ(mesh->uvs[2], (Vector2{1, 1}));
    ASSERT_EQ(mesh->submeshes.size(), 2u);
    // Counted over both submeshes together.
    EXPECT_EQ(mesh->TriangleCount(), 2);
    EXPECT_EQ(mesh->LocalBounds().Size(), (Vector3{1, 1, 1}));
}

TEST(MeshBoundsTest, FollowTheVerticesOnceTheMeshIsMarkedChanged)
{
    auto mesh = Mesh::MakeBox({1, 1, 1});
    ASSERT_EQ(mesh->LocalBounds().Size(), (Vector3{1, 1, 1}));
    for (Vector3& p : mesh->positions) p = p * 2.0f;
    // Doubling the positions in place leaves their number the same, so the mesh has to be told
    // that its measured bounds are out of date.
    mesh->MarkChanged();
    EXPECT_EQ(mesh->LocalBounds().Size(), (Vector3{2, 2, 2}));
    // No MarkChanged this time: the larger vertex count must be enough.
    mesh->positions.push_back({0, 5, 0});
    EXPECT_EQ(mesh->LocalBounds().Max().y, 5.0f) << "a grown vertex array is measured again";
}

TEST(MeshFileTest, OneFileIsSharedWhileInUse)
{
    auto first = Mesh::LoadFile(GAME_FIXTURES_DIR "/render/ramp_mesh.json");
    // The first result is still held here, so the second load has to return the same object and
    // not an equal one.
    EXPECT_EQ(Mesh::LoadFile(GAME_FIXTURES_DIR "/render/ramp_mesh.json"), first);
}

TEST(MeshFileTest, AMalformedOrMissingFileIsNone)
{
    ScopedLogCapture log;
    EXPECT_FALSE(Mesh::LoadFile(GAME_FIXTURES_DIR "/render/broken_mesh.json"));
    EXPECT_TRUE(log.Contains("broken_mesh.json"));
    EXPECT_FALSE(Mesh::LoadFile(GAME_FIXTURES_DIR "/render/no_such_mesh.json"));
}

TEST(MeshRendererBoundsTest, WorldBoundsFollowTheTransform)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("trailer");
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveMesh::Box;
    object.transform().SetPosition({10, 0, 0});
    object.transform().SetLocalScale({2, 1, 12});
    object.transform().SetEulerAngles({0, 90, 0});
    // The unit box becomes 2 by 1 by 12, and the quarter turn about y lays its length along x. The
    // world size is therefore 12 in x and 2 in z.
    const Bounds bounds = renderer.WorldBounds();
    EXPECT_NEAR(bounds.center.x, 10, 1e-4f);
    EXPECT_NEAR(bounds.Size().x, 12, 1e-3f);
    EXPECT_NEAR(bounds.Size().z, 2, 1e-3f);
}

TEST(MeshRendererBoundsTest, TheMeshFollowsTheFieldsUntilOneIsSetAtRunTime)
{
    Engine engine;
    auto& renderer = SceneObject::Create("thing").AddComponent<MeshRenderer>();
    // With neither a primitive nor a mesh set there is nothing to draw.
    EXPECT_FALSE(renderer.SharedMesh());
    renderer.primitive = PrimitiveMesh::Sphere;
    EXPECT_EQ(renderer.SharedMesh(), Mesh::Primitive(PrimitiveMesh::Sphere));
    auto own = Mesh::MakeBox({1, 2, 3});
    renderer.SetMesh(own);
    // A mesh set by call takes precedence, so this later change to the field must have no effect.
    renderer.primitive = PrimitiveMesh::Quad;
    EXPECT_EQ(renderer.SharedMesh(), own);
}

}  // namespace
