// Draws the fixture scene of coloured boxes in a real (offscreen) window and checks a few pixels
// of the PNG capture. Only colours at chosen points: the software renderer's exact edges may
// differ between machines.

#include "RenderTestSupport.h"
#include "tests/support/OffscreenWindowTest.h"

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/render/GlHandles.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/screen/Display.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

// A yellow square in the top-left corner, drawn by the GUI pass over the cameras.
class CornerBadge : public Component {
public:
    void OnGui() override { Gui::DrawRect({0, 0, 20, 20}, Color::yellow); }
};

// Gives each test a window with the fixture scene and a GUI badge. A test changes the scene,
// captures a frame and looks up colours by world position through the main camera.
class WindowRenderTest : public OffscreenWindowTest {
protected:
    WindowRenderTest() : OffscreenWindowTest("window_render", Width, Height) {}

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test draws without a
        // context.
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        ASSERT_TRUE(BuildFixtureScene(GAME_FIXTURES_DIR "/render/boxes.json"));
        SceneObject::Create("gui").AddComponent<CornerBadge>();
    }

    // The captured colour where the world point is drawn.
    static Color32 PixelAt(const Texture& frame, Vector3 world)
    {
        // Projects with the main camera and resolution of this moment, so neither may change
        // between the capture and the lookup. For a box's centre the pixel shows the face in front
        // of it. Both calls count y from the bottom, so no flip is needed.
        const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
        return frame.GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    // The object must exist, as the result of the search is dereferenced at once.
    static SceneObject& Named(const char* name) { return *SceneObject::Find(name); }
};

TEST_F(WindowRenderTest, DrawsTheBoxesLitOverTheBackgroundWithTheGuiOnTop)
{
    ASSERT_TRUE(RenderWorld::Current().DrawsWithGl());
    EXPECT_EQ(Screen::Width(), Width);
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), Width);
    ASSERT_EQ(frame->Height(), Height);

    // Lit faces are checked by range, as their shade depends on the light. The background below is
    // a plain clear colour and can be compared exactly.
    const Color32 red = PixelAt(*frame, Named("red box").transform().Position());
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    EXPECT_LT(red.b, 40);
    const Color32 green = PixelAt(*frame, Named("green box").transform().Position());
    EXPECT_GT(green.g, 120);
    EXPECT_LT(green.r, 40);
    EXPECT_LT(green.b, 40);

    // The masked layer and the culled layer leave the background showing.
    const Color32 background{0, 0, 255, 255};
    EXPECT_EQ(PixelAt(*frame, Named("hidden box").transform().Position()), background);
    EXPECT_EQ(PixelAt(*frame, Named("culled box").transform().Position()), background);
    EXPECT_EQ(frame->GetPixel32(Width - 5, 5), background);

    // GUI origin is the top left: the badge covers the top-left corner of the capture.
    const Color32 badge = frame->GetPixel32(10, Height - 1 - 10);
    EXPECT_EQ(badge, (Color32{255, 255, 0, 255}));
    EXPECT_EQ(frame->GetPixel32(10, 10), background);
}

TEST_F(WindowRenderTest, ALowerRenderingResolutionIsWhatACaptureReads)
{
    // Half the size gives a capture of 160 by 120. The red box is still found by its world
    // position, so the projection has to follow the new resolution too.
    Screen::SetResolution(Width / 2, Height / 2);
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), Width / 2);
    ASSERT_EQ(frame->Height(), Height / 2);
    const Color32 red = PixelAt(*frame, Named("red box").transform().Position());
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 40);
    // The GUI works in rendering pixels too.
    EXPECT_EQ(frame->GetPixel32(10, Height / 2 - 1 - 10), (Color32{255, 255, 0, 255}));
}

// Pixels along the row through the red box, left of it, that are neither background nor box.
int BlendedEdgePixels(const Texture& frame, Vector3 boxCentre)
{
    const Vector3 centre = Camera::Main()->WorldToScreenPoint(boxCentre);
    const int row = static_cast<int>(centre.y);
    int blended = 0;
    // Going from the left border to the box's centre crosses just its left edge, as long as
    // nothing else stands in that row.
    for (int x = 0; x < static_cast<int>(centre.x); ++x) {
        const Color32 pixel = frame.GetPixel32(x, row);
        const bool background = pixel == Color32{0, 0, 255, 255};
        // A pixel half covered by the box comes out near (128, 0, 128), which is neither blue
        // background nor red box and so counts as blended.
        const bool box = pixel.r > 250 && pixel.b < 5;
        if (!background && !box) ++blended;
    }
    return blended;
}

TEST_F(WindowRenderTest, AntialiasingBlendsTheEdges)
{
    const Vector3 box = Named("red box").transform().Position();
    // Without this a software renderer ignores the sample count, as the next test shows, and both
    // captures would have hard edges.
    RenderWorld::Current().quality.antialiasOnSoftwareRenderer = true;
    QualitySettings::SetAntialiasingSamples(0);
    auto hard = CaptureFrame();
    QualitySettings::SetAntialiasingSamples(4);
    auto smooth = CaptureFrame();
    ASSERT_TRUE(hard && smooth);
    EXPECT_EQ(BlendedEdgePixels(*hard, box), 0);
    // The row meets the edge once, so a single blended pixel is all that can be asked for.
    EXPECT_GE(BlendedEdgePixels(*smooth, box), 1);
}

TEST_F(WindowRenderTest, ASoftwareRendererKeepsTheSamplesButDrawsWithoutThem)
{
    QualitySettings::SetAntialiasingSamples(4);
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // llvmpipe is Mesa's software renderer. On a real graphics card the samples are used and the
    // edges do blend, so there is nothing to check there.
    if (renderer.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not a software renderer: " << renderer;
    // The setting must still read 4 although the frame was drawn without smoothing.
    EXPECT_EQ(QualitySettings::AntialiasingSamples(), 4);
    EXPECT_EQ(BlendedEdgePixels(*frame, Named("red box").transform().Position()), 0);
}

TEST_F(WindowRenderTest, AFaceTurnedFromTheLightShowsOnlyTheAmbientLight)
{
    // Turned by 180 degrees, the sun shines along -z, back toward the camera, and lights the far
    // sides of the boxes instead of the faces in view.
    Named("sun_light").transform().SetEulerAngles({30, 180, 0});
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const Color32 red = PixelAt(*frame, Named("red box").transform().Position());
    // 0.2 ambient of full red.
    EXPECT_NEAR(red.r, 51, 6);
    EXPECT_LT(red.g, 10);
}

TEST_F(WindowRenderTest, AHardShadowSunDarkensTheGroundUnderABox)
{
    SceneObject& ground = SceneObject::Create("ground");
    ground.transform().SetPosition({0, -2, 0});
    ground.transform().SetLocalScale({4, 1, 4});
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.primitive = PrimitiveMesh::Plane;
    plane.GetMaterial()->color = Color::gray;
    SceneObject& sun = Named("sun_light");
    // The sun stands 10 degrees off straight overhead and its rays lean toward +z. From the box's
    // centre down to the ground 2 m below they drift 2 / tan 80 = 0.35 m, which is the z of the
    // shaded point.
    sun.transform().SetEulerAngles({80, 0, 0});
    // Under the red box, along the sun's rays, and a spot no box shades.
    const Vector3 shaded{-2.5f, -2, 2 / std::tan(80 * Math::Deg2Rad)};
    const Vector3 open{0, -2, 3};

    // The same scene is captured before and after shadows are switched on, so a darker spot can
    // only come from the shadow and not from the angle of the ground or its colour.
    auto lit = CaptureFrame();
    ASSERT_TRUE(lit);
    sun.GetComponent<Light>()->shadows = ShadowMode::Hard;
    auto shadowed = CaptureFrame();
    ASSERT_TRUE(shadowed);

    EXPECT_GT(PixelAt(*lit, shaded).r, 110);
    EXPECT_NEAR(PixelAt(*shadowed, shaded).r, 26, 8);  // ambient 0.2 of grey 0.5
    // Ground outside the shadow must keep exactly the same colour, so shadows that darken the
    // whole plane fail here.
    EXPECT_EQ(PixelAt(*shadowed, open), PixelAt(*lit, open));
}

TEST_F(WindowRenderTest, FogCoversWhatLiesBeyondIt)
{
    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogStart = 0;
    // Linear fog from 0 to 5 m covers completely whatever is 5 m away or more.
    settings.fogEnd = 5;
    settings.fogColor = Color::white;
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const Color32 fogged = PixelAt(*frame, Named("red box").transform().Position());
    // Only green and blue are checked: red is high for the box and for white fog alike, while the
    // box alone has next to no green or blue.
    EXPECT_GT(fogged.g, 240);
    EXPECT_GT(fogged.b, 240);
}

TEST_F(WindowRenderTest, ASkyCameraDrawsTheHorizonToZenithGradientAndTheSunBehindTheWorld)
{
    Camera& camera = *Camera::Main();
    camera.clearFlags = CameraClear::Sky;
    RenderSettings& settings = RenderSettings::Current();
    settings.skyHorizonColor = {1.0f, 0.5f, 0.0f};
    settings.skyZenithColor = {0.0f, 0.0f, 1.0f};
    // A black glow adds nothing, so the first capture shows the bare gradient.
    settings.sunGlowColor = Color::black;
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    // The camera looks level: the middle row is the horizon, the top row 30 degrees up.
    const Color32 horizon = frame->GetPixel32(Width - 10, Height / 2);
    EXPECT_GT(horizon.r, 230);
    EXPECT_LT(horizon.b, 40);
    const Color32 high = frame->GetPixel32(Width - 10, Height - 2);
    EXPECT_GT(high.b, high.r) << "nearer the zenith's colour";
    // The world is drawn over the sky.
    EXPECT_GT(PixelAt(*frame, Named("red box").transform().Position()).r, 200);

    // A white sun straight ahead glows over the gradient.
    settings.sunGlowColor = Color::white;
    // The direction points toward the sun, not along its light, so the camera's forward puts the
    // sun in the middle of the frame.
    settings.sunDirection = camera.transform().Forward();
    auto sunny = CaptureFrame();
    ASSERT_TRUE(sunny);
    const Color32 sun = sunny->GetPixel32(Width / 2, Height / 2);
    // The horizon colour there has no blue at all, so full white can only come from the glow.
    EXPECT_EQ(sun, (Color32{255, 255, 255, 255}));
}

TEST_F(WindowRenderTest, ACameraWithATargetTextureDrawsIntoItForTheGuiToShow)
{
    // A mirror close to the red box: its picture is red in the middle and black around.
    Camera& mirror = MakeCamera("mirror", {-2.5f, 0, -4});
    mirror.depth = 1;
    mirror.backgroundColor = Color::black;
    mirror.targetTexture = Texture::Create(32, 32);

    class ShowMirror : public Component {
    public:
        std::shared_ptr<Texture> picture;
        // The rectangle starts at (256, 176) from the top left. In the capture, counted from the
        // bottom, it covers x from 256 to 319 and y from 0 to 63.
        void OnGui() override { Gui::DrawTexture({Width - 64.0f, Height - 64.0f, 64, 64}, picture); }
    };
    SceneObject::Create("mirror view").AddComponent<ShowMirror>().picture = mirror.targetTexture;
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    // The bottom-right corner of the screen shows the mirror's picture.
    const Color32 middle = frame->GetPixel32(Width - 32, 32);
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.b, 40);
    // Pixel (258, 2) lies just inside the picture's corner and shows the mirror's black
    // background; (250, 32) lies just left of the picture and shows the main camera's blue.
    EXPECT_EQ(frame->GetPixel32(Width - 62, 2), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(frame->GetPixel32(Width - 70, 32), (Color32{0, 0, 255, 255}));
}

TEST_F(WindowRenderTest, ARouteLineAndParticlesDrawInTheirOwnColoursSeenFromAbove)
{
    // With the old camera off, the one tagged below becomes the main camera, which PixelAt needs
    // to project through the view from above.
    Camera::Main()->SetEnabled(false);
    Camera& map = MakeCamera("minimap", {0, 50, 0}, {90, 0, 0});
    map.Owner().tag = "MainCamera";
    map.backgroundColor = Color::black;
    // Only the layers of the route and the smoke are drawn, so the fixture's boxes on other layers
    // cannot get in the way of the sampled points.
    map.cullingMask = (1u << 18) | (1u << 5);

    SceneObject& route = SceneObject::Create("MinimapLine");
    route.layer = 18;
    auto& line = route.AddComponent<Polyline>();
    line.points = {{0, 0, -20}, {0, 0, 0}, {-10, 0, 10}};
    // The first stretch runs along x = 0 and is 4 wide, so it covers x from -2 to 2: the sample at
    // x = 0 is in its middle and the one at x = 6 is well clear of it.
    line.width = 4;
    line.color = Color::magenta;
    line.Apply();

    SceneObject& smoke = SceneObject::Create("smoke");
    smoke.layer = 5;
    smoke.transform().SetPosition({10, 0, 0});
    auto& emitter = smoke.AddComponent<ParticleEmitter>();
    // The emitter must not start by itself: the one particle emitted below is the only one wanted.
    // With no speed it stays at the emitter, and its long lifetime keeps it there until the
    // capture.
    emitter.playOnAwake = false;
    emitter.startSpeed = 0;
    emitter.startSize = 6;
    emitter.startLifetime = 1000;
    emitter.startColor = Color::cyan;
    emitter.Emit(1);

    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const Color32 onRoute = PixelAt(*frame, {0, 0, -10});
    // The line has to come out at nearly full magenta, with no dimming by the scene's sun or
    // ambient light.
    EXPECT_GT(onRoute.r, 240);
    EXPECT_LT(onRoute.g, 15);
    EXPECT_GT(onRoute.b, 240);
    EXPECT_EQ(PixelAt(*frame, {6, 0, -10}), (Color32{0, 0, 0, 255}));
    const Color32 particle = PixelAt(*frame, {10, 0, 0});
    EXPECT_LT(particle.r, 30);
    EXPECT_GT(particle.g, 220);
    EXPECT_GT(particle.b, 220);
}

}  // namespace
