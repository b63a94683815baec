// A light projector over a dark ground at night (a faint ambient light, no sun), drawn in a real
// (offscreen) window and seen from straight above: where its pool lies, what it leaves dark, and
// what it must not light. Only brightness at chosen points: a software renderer's exact edges may
// differ between machines.

#include "RenderTestSupport.h"
#include "tests/support/OffscreenWindowTest.h"

#include "platform/engine/Log.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;
constexpr float LampHeight = 2.0f;
// The headlights' ignored layers; the world's roads and ground lie on the first of them.
constexpr uint32_t HeadlightIgnoredLayers = (1u << 8) | (1u << 12) | (1u << 26);
// A clearly lit pixel is this much brighter than the night around it.
constexpr float Lit = 20.0f;

float Brightness(Color32 pixel) { return (pixel.r + pixel.g + pixel.b) / 3.0f; }

class ProjectorWindowTest : public OffscreenWindowTest {
protected:
    ProjectorWindowTest() : OffscreenWindowTest("projector", Width, Height) {}

    void SetUp() override
    {
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        RenderSettings::Current().ambientColor = {0.05f, 0.05f, 0.05f, 1.0f};
        // Straight down over the ground ahead of the lamp: world z runs up the screen.
        camera = &MakeCamera("camera", {0, 30, 12}, {90, 0, 0});
        camera->Owner().tag = "MainCamera";
        camera->backgroundColor = Color::black;

        SceneObject& groundObject = SceneObject::Create("ground");
        groundObject.transform().SetLocalScale({6, 1, 6});
        ground = &groundObject.AddComponent<MeshRenderer>();
        ground->primitive = PrimitiveMesh::Plane;
        ground->GetMaterial()->color = Color::white;

        lamp = AddProjector("lamp", {0, LampHeight, 0}, 10);
    }

    static Projector* AddProjector(std::string name, Vector3 position, float pitch)
    {
        SceneObject& object = SceneObject::Create(std::move(name));
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles({pitch, 0, 0});
        Projector& projector = object.AddComponent<Projector>();
        projector.fieldOfView = 60;
        projector.aspectRatio = 1.5f;
        projector.farClipPlane = 35;
        projector.intensity = 1.5f;
        return &projector;
    }

    static float BrightnessAt(const Texture& frame, Vector3 world)
    {
        const Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
        return Brightness(frame.GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y)));
    }

    // Where along the ground ahead of the lamp the pool is brightest (the middle of a run of equals).
    static float BrightestAhead(const Texture& frame)
    {
        float brightest = -1, first = 0, last = 0;
        for (float z = 0.5f; z < 28.0f; z += 0.1f) {
            const float level = BrightnessAt(frame, {0, 0, z});
            if (level > brightest) {
                brightest = level;
                first = last = z;
            } else if (level == brightest) {
                last = z;
            }
        }
        return (first + last) / 2;
    }

    Camera* camera = nullptr;
    MeshRenderer* ground = nullptr;
    Projector* lamp = nullptr;
};

// In the pool, to one side of it and behind the lamp.
const Vector3 InPool{0, 0, 7};
const Vector3 Beside{-14, 0, 7};
const Vector3 Behind{0, 0, -4};

TEST_F(ProjectorWindowTest, EnablingItBrightensThePoolAndNothingElseAtEveryQualityLevel)
{
    // The shadow and antialiasing switches of the levels have no say over it.
    for (int level : {0, 2, 4}) {
        QualitySettings::SetLevel(level);
        lamp->SetEnabled(false);
        auto dark = CaptureFrame();
        lamp->SetEnabled(true);
        auto lit = CaptureFrame();
        ASSERT_TRUE(dark && lit);
        EXPECT_GT(BrightnessAt(*lit, InPool), BrightnessAt(*dark, InPool) + Lit) << "quality level " << level;
        for (Vector3 outside : {Beside, Behind})
            EXPECT_NEAR(BrightnessAt(*lit, outside), BrightnessAt(*dark, outside), 1.0f) << "quality level " << level;
    }
}

TEST_F(ProjectorWindowTest, GroundBeyondTheFarClipIsNotLitAndAChangedClipShowsInTheNextFrame)
{
    const Vector3 nearby{0, 0, 6}, farther{0, 0, 20};
    lamp->SetEnabled(false);
    auto dark = CaptureFrame();
    lamp->SetEnabled(true);
    auto reaching = CaptureFrame();
    lamp->farClipPlane = 15;
    auto clipped = CaptureFrame();
    ASSERT_TRUE(dark && reaching && clipped);
    EXPECT_GT(BrightnessAt(*reaching, farther), BrightnessAt(*dark, farther) + 3.0f);
    EXPECT_NEAR(BrightnessAt(*clipped, farther), BrightnessAt(*dark, farther), 1.0f);
    EXPECT_GT(BrightnessAt(*clipped, nearby), BrightnessAt(*dark, nearby) + Lit);
}

TEST_F(ProjectorWindowTest, GroundOnAnIgnoredLayerIsNotLit)
{
    lamp->ignoreLayers = HeadlightIgnoredLayers;
    lamp->SetEnabled(false);
    auto dark = CaptureFrame();
    lamp->SetEnabled(true);
    struct Case {
        int layer;
        bool lit;
    };
    for (Case c : {Case{8, false}, Case{12, false}, Case{26, false}, Case{17, true}, Case{0, true}}) {
        ground->Owner().layer = c.layer;
        auto frame = CaptureFrame();
        ASSERT_TRUE(frame && dark);
        const float gain = BrightnessAt(*frame, InPool) - BrightnessAt(*dark, InPool);
        if (c.lit) EXPECT_GT(gain, Lit) << "ground on layer " << c.layer;
        else EXPECT_NEAR(gain, 0.0f, 1.0f) << "ground on layer " << c.layer;
    }
}

TEST_F(ProjectorWindowTest, PitchedFurtherDownThePoolsBrightestRowIsNearerTheLamp)
{
    lamp->transform().SetEulerAngles({5, 0, 0});
    auto main = CaptureFrame();
    lamp->transform().SetEulerAngles({10, 0, 0});
    auto dipped = CaptureFrame();
    ASSERT_TRUE(main && dipped);
    const float mainBrightest = BrightestAhead(*main);
    const float dippedBrightest = BrightestAhead(*dipped);
    EXPECT_LT(dippedBrightest, mainBrightest - 0.5f);
    EXPECT_GT(dippedBrightest, 1.0f);
}

TEST_F(ProjectorWindowTest, AWallFacingAwayFromTheLampIsNotLit)
{
    // A level lamp toward a wall 10 m off, seen from behind the wall.
    lamp->transform().SetEulerAngles({0, 0, 0});
    MeshRenderer& wall = MakeBox("wall", {0, 2, 10}, 0, Color::white);
    wall.transform().SetLocalScale({8, 4, 0.2f});
    camera->transform().SetPosition({0, 2, 18});
    camera->transform().SetEulerAngles({0, 180, 0});
    const Vector3 wallBack{0, 2, 10.1f};
    lamp->SetEnabled(false);
    auto dark = CaptureFrame();
    lamp->SetEnabled(true);
    auto fromBehind = CaptureFrame();
    // The same lamp on the camera's side does light that face.
    lamp->transform().SetPosition({0, 2, 17});
    lamp->transform().SetEulerAngles({0, 180, 0});
    auto fromFront = CaptureFrame();
    ASSERT_TRUE(dark && fromBehind && fromFront);
    EXPECT_NEAR(BrightnessAt(*fromBehind, wallBack), BrightnessAt(*dark, wallBack), 1.0f);
    EXPECT_GT(BrightnessAt(*fromFront, wallBack), BrightnessAt(*dark, wallBack) + Lit);
}

TEST_F(ProjectorWindowTest, ACookieShapesThePool)
{
    // Dark on the lamp's left half, white on its right.
    auto cookie = Texture::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cookie->SetPixel(x, y, x < 4 ? Color::black : Color::white);
    cookie->Apply();
    lamp->cookie = cookie;
    lamp->SetEnabled(false);
    auto dark = CaptureFrame();
    lamp->SetEnabled(true);
    auto shaped = CaptureFrame();
    ASSERT_TRUE(dark && shaped);
    const Vector3 left{-1.5f, 0, 7}, right{1.5f, 0, 7};
    EXPECT_NEAR(BrightnessAt(*shaped, left), BrightnessAt(*dark, left), 1.0f);
    EXPECT_GT(BrightnessAt(*shaped, right), BrightnessAt(*dark, right) + Lit);
}

TEST_F(ProjectorWindowTest, OfFiveProjectorsTheFourNearestTheCameraAreDrawnAndOneLineSaysSo)
{
    lamp->SetEnabled(false);
    // Five lamps in a row, straight down; the camera is right of the middle, so the leftmost is farthest.
    camera->transform().SetPosition({2, 30, 0});
    std::vector<float> columns{-8, -4, 0, 4, 8};
    for (float x : columns) AddProjector("lamp " + std::to_string(static_cast<int>(x)), {x, 3, 0}, 90)->fieldOfView = 40;
    ScopedLogCapture log;
    std::shared_ptr<Texture> frame;
    for (int i = 0; i < 3; ++i) frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const float night = BrightnessAt(*frame, {-14, 0, 0});
    EXPECT_NEAR(BrightnessAt(*frame, {-8, 0, 0}), night, 1.0f);
    for (float x : {-4.0f, 0.0f, 4.0f, 8.0f}) EXPECT_GT(BrightnessAt(*frame, {x, 0, 0}), night + Lit) << "lamp at x " << x;
    const std::string& text = log.Text();
    const std::string line = "light projectors enabled";
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

}  // namespace
