/*
 * Checks the flat ribbon that a polyline builds from its points, and the registration of the lens
 * flare. A test sets the points, width, caps or shader, calls Apply to rebuild, then reads the
 * bounds or triangles of the ribbon mesh. The line is drawn by a mesh renderer on the same object,
 * so its layer and material are checked there and through the view a camera would get.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

namespace {

class PolylineTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& object = SceneObject::Create("MinimapLine");
    Polyline& line = object.AddComponent<Polyline>();
};

TEST_F(PolylineTest, TheRibbonSpansTheWidthAcrossTheLineInTheGroundPlane)
{
    line.points = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};
    line.width = 30;
    line.Apply();
    const Bounds bounds = line.RibbonMesh()->LocalBounds();
    // Half the width of 30 lies on either side of the line: x starts at -15 beside the first leg,
    // and z ends at 115 beside the second. The far end stays at x = 100, as nothing is drawn past
    // the last point.
    EXPECT_NEAR(bounds.Min().x, -15, 1e-3f);
    EXPECT_NEAR(bounds.Max().x, 100, 1e-3f);
    EXPECT_NEAR(bounds.Max().z, 115, 1e-3f);
    EXPECT_NEAR(bounds.Size().y, 0, 1e-4f);
    // Two segments of two triangles each.
    EXPECT_EQ(line.RibbonMesh()->TriangleCount(), 4);
}

TEST_F(PolylineTest, CapsDrawBothEndsOnAlongTheirSegments)
{
    struct Case {
        std::vector<Vector3> points;
        float cap;
        Vector3 min, max;
    };
    // The width of 10 puts 5 on each side. A cap of 25 runs the start back to z = -25 and the end
    // on to 125, each along its own segment, so in the bent line the end grows in x and not in z.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 100}}, 25, {-5, 0, -25}, {5, 0, 125}},
        {{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, 25, {-5, 0, -25}, {125, 0, 105}},
        {{{0, 0, 0}, {0, 0, 100}}, 0, {-5, 0, 0}, {5, 0, 100}},
        // A zero-length end segment has no direction to run on along.
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 100}}, 25, {-5, 0, 0}, {5, 0, 125}},
    };
    for (const Case& c : cases) {
        line.points = c.points;
        line.width = 10;
        line.capLength = c.cap;
        line.Apply();
        const Bounds bounds = line.RibbonMesh()->LocalBounds();
        // Only x and z are compared, as the ribbon lies flat in y.
        for (int axis : {0, 2}) {
            EXPECT_NEAR(bounds.Min()[axis], c.min[axis], 1e-3f) << "cap " << c.cap << ", axis " << axis;
            EXPECT_NEAR(bounds.Max()[axis], c.max[axis], 1e-3f) << "cap " << c.cap << ", axis " << axis;
        }
        EXPECT_EQ(line.points, c.points) << "the caps are drawn, the points stay";
    }
}

TEST_F(PolylineTest, TheRibbonFacesUpSoATopDownCameraSeesIt)
{
    line.points = {{0, 0, 0}, {10, 0, 0}};
    line.Apply();
    const Mesh& mesh = *line.RibbonMesh();
    const auto& indices = mesh.submeshes[0];
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector3 a = mesh.positions[indices[i]], b = mesh.positions[indices[i + 1]], c = mesh.positions[indices[i + 2]];
        // A positive y means the triangle runs clockwise when seen from above, which is the side
        // that gets drawn.
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0);
    }
}

TEST_F(PolylineTest, ItDrawsOnItsObjectsLayerInItsOwnColour)
{
    object.layer = 18;
    line.points = {{0, 0, 10}, {0, 0, 20}};
    line.color = Color::magenta;
    line.SetTexture(Texture::Create(2, 2));
    // Placed 50 above the middle of the line and pitched by 90 degrees to look straight down at
    // it.
    Camera& camera = MakeCamera("minimap", {0, 50, 15}, {90, 0, 0});
    auto* renderer = object.GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    // Apply has not been called in this test so far, so the material must already have its colour
    // and shader at this point.
    EXPECT_EQ(renderer->SharedMaterial()->color, Color::magenta);
    EXPECT_EQ(renderer->SharedMaterial()->shader, "Unlit");
    line.shader = "Unlit/Transparent";
    // The shader is a plain field, and Apply carries it over to the material. The texture set
    // earlier must survive this.
    line.Apply();
    EXPECT_EQ(renderer->SharedMaterial()->shader, "Unlit/Transparent");
    EXPECT_TRUE(renderer->SharedMaterial()->mainTexture);
    EXPECT_EQ(RenderWorld::Current().BuildView(camera).renderers.size(), 1u);
    // Leaves out only layer 18, the one the line's object was put on.
    camera.cullingMask = ~(1u << 18);
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).renderers.empty());
}

TEST_F(PolylineTest, FewerThanTwoPointsDrawNothing)
{
    line.points = {{0, 0, 0}};
    line.Apply();
    Camera& camera = MakeCamera("eye", {0, 0, -10});
    EXPECT_TRUE(RenderWorld::Current().BuildView(camera).renderers.empty());
}

TEST(LensFlareTest, IsRegisteredAndSwitchedByItsEnabledFlag)
{
    Engine engine;
    SceneObject& sun = SceneObject::Create("sun_light");
    // Created from its name as a string, which works only if the type is registered.
    Component* flare = AddByName(sun, "LensFlare");
    ASSERT_TRUE(flare);
    FixtureReadContext context;
    EXPECT_TRUE(ReadField(*flare, "brightness", 0.5, context));
    // The cast relies on the name having produced a LensFlare, and the value shows that the field
    // can be set by its name too.
    EXPECT_EQ(static_cast<LensFlare*>(flare)->brightness, 0.5f);
    flare->SetEnabled(false);
    EXPECT_FALSE(sun.GetComponent<LensFlare>()->Enabled());
}

}  // namespace
