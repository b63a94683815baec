/*
 * Checks how a camera maps world points to screen points and back, and how cameras are sized,
 * culled, chosen and ordered. Most tests place one camera, project a point whose screen position
 * follows from simple geometry, and compare it with the screen's size. Screen x and y are in
 * pixels from the lower left, and z is the distance ahead of the camera. The last tests use
 * several cameras to check which is the main one and in what order a frame draws them.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

namespace {

class CameraTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(CameraTest, APointAheadLandsInTheMiddleAtItsDistance)
{
    Camera& camera = MakeCamera("eye", {0, 0, -10});
    const Vector3 screen = camera.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(screen.x, Screen::Width() / 2.0f, 1e-3f);
    EXPECT_NEAR(screen.y, Screen::Height() / 2.0f, 1e-3f);
    // The camera stands at z = -10 and the point at z = 5, so the distance ahead is 15.
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenPointsCountFromTheLowerLeft)
{
    Camera& camera = MakeCamera("eye", Vector3::zero);
    const Vector3 rightAndUp = camera.WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(rightAndUp.x, Screen::Width() / 2.0f);
    EXPECT_GT(rightAndUp.y, Screen::Height() / 2.0f);
}

TEST_F(CameraTest, ATurnedCameraSeesWhatItFaces)
{
    Camera& camera = MakeCamera("eye", Vector3::zero, {0, 90, 0});  // yaw right: facing +x
    const Vector3 screen = camera.WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(screen.x, Screen::Width() / 2.0f, 1e-2f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight)
{
    Camera& camera = MakeCamera("eye", Vector3::zero);
    camera.fieldOfView = 90;
    // At 90 degrees a point as high as it is far sits on the top edge.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 10, 10}).y, static_cast<float>(Screen::Height()), 1e-2f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight)
{
    Camera& camera = MakeCamera("map", {0, 0, -5});
    camera.orthographic = true;
    camera.orthographicSize = 20;
    // Half the height is 20, so half the width is 20 times the aspect. The depth of 100 must not
    // matter, as an orthographic view does not shrink with distance.
    const Vector3 corner = camera.WorldToScreenPoint({20 * camera.Aspect(), 20, 100});
    EXPECT_NEAR(corner.x, static_cast<float>(Screen::Width()), 1e-2f);
    EXPECT_NEAR(corner.y, static_cast<float>(Screen::Height()), 1e-2f);
}

TEST_F(CameraTest, ARayThroughAScreenPointPassesThroughWhatIsDrawnThere)
{
    // Moved, pitched and yawed at once, so that a mistake in any one part of the inverse mapping
    // moves the ray off the point.
    Camera& camera = MakeCamera("eye", {3, 2, -10}, {10, 20, 0});
    const Vector3 world{5, 1, 12};
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    // The dot product with a unit direction is the distance along the ray to the spot nearest the
    // point. A ray that passes through the point leaves almost no gap there.
    const Vector3 closest = ray.GetPoint(Vector3::Dot(world - ray.origin, ray.direction));
    EXPECT_LT(Vector3::Distance(closest, world), 1e-2f);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSizeAndAspect)
{
    Camera& camera = MakeCamera("mirror", Vector3::zero);
    camera.targetTexture = Texture::Create(256, 128);
    EXPECT_EQ(camera.PixelWidth(), 256);
    EXPECT_EQ(camera.PixelHeight(), 128);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
}

TEST_F(CameraTest, ALayerWithoutACullDistanceUsesTheFarClip)
{
    Camera& camera = MakeCamera("eye", Vector3::zero);
    camera.farClip = 800;
    camera.layerCullDistances[4] = 220;
    camera.layerCullDistances[5] = 2000;
    // The far clip of 800 is the upper limit. Layer 0 has no distance of its own and gets 800,
    // layer 4 keeps its shorter 220, and layer 5's 2000 is cut to 800.
    EXPECT_EQ(camera.CullDistanceFor(0), 800);
    EXPECT_EQ(camera.CullDistanceFor(4), 220);
    EXPECT_EQ(camera.CullDistanceFor(5), 800);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera)
{
    Camera& other = MakeCamera("minimap", Vector3::zero);
    Camera& driving = MakeCamera("driving", Vector3::zero);
    driving.Owner().tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), &driving);
    driving.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabled again first, so that the second null result comes from the inactive object alone.
    driving.SetEnabled(true);
    driving.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllEnabled(), std::vector<Camera*>{&other});
}

TEST_F(CameraTest, CamerasDrawInDepthOrderThenInTheOrderTheyCame)
{
    // Created in an order that differs from the depth order. The two cameras at depth 5 tie, so
    // the one made first must be drawn first.
    Camera& ui = MakeCamera("ui", Vector3::zero);
    ui.depth = 5;
    Camera& world = MakeCamera("world", Vector3::zero);
    world.depth = -1;
    Camera& overlay = MakeCamera("overlay", Vector3::zero);
    overlay.depth = 5;
    engine.RunFrame();
    const auto& views = RenderWorld::Current().LastFrameViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].camera, &world);
    EXPECT_EQ(views[1].camera, &ui);
    EXPECT_EQ(views[2].camera, &overlay);
}

}  // namespace
