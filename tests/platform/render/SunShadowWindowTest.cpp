// A cab-sized box on the ground under the sun, far out in the world as a city is, drawn in a real
// (offscreen) window: the face the camera sees is lit evenly (no stripes of acne) at every sun angle
// that lights it, and the box's shadow on the ground is darker than the open ground beside it.

#include "RenderTestSupport.h"
#include "tests/support/OffscreenWindowTest.h"

#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Width = 640;
constexpr int Height = 360;
const Vector3 CabSize{2.5f, 2.9f, 2.3f};
// As far from the world's origin as the maps' cities lie, where single-precision positions are
// coarse to half a millimetre.
const Vector3 Site{-6400, 0, 6900};

float Brightness(Color32 pixel) { return (pixel.r + pixel.g + pixel.b) / 3.0f; }

class SunShadowWindowTest : public OffscreenWindowTest {
protected:
    SunShadowWindowTest() : OffscreenWindowTest("sun_shadow", Width, Height) {}

    void SetUp() override
    {
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        QualitySettings::SetLevel(3);
        RenderSettings::Current().ambientColor = {0.3f, 0.3f, 0.3f, 1.0f};
        // The exterior orbit's view of a truck: 12 m behind and above the cab.
        Camera& camera = MakeCamera("camera", Site + Vector3{0, 4, -12}, {12, 0, 0});
        camera.Owner().tag = "MainCamera";
        camera.backgroundColor = Color::black;

        SceneObject& ground = SceneObject::Create("ground");
        ground.transform().SetPosition(Site);
        ground.transform().SetLocalScale({8, 1, 8});
        auto& plane = ground.AddComponent<MeshRenderer>();
        plane.primitive = PrimitiveMesh::Plane;
        plane.GetMaterial()->color = Color::gray;

        cab = &MakeBox("cab", Site + Vector3{0, CabSize.y / 2, 0}, 0, Color(0.85f, 0.85f, 0.88f));
        cab->transform().SetLocalScale(CabSize);

        SceneObject& sunObject = SceneObject::Create("sun");
        sun = &sunObject.AddComponent<Light>();
        sun->shadows = ShadowMode::Hard;
    }

    void SunAt(float pitch, float yaw) { sun->transform().SetEulerAngles({pitch, yaw, 0}); }

    static Vector2 OnScreen(Vector3 world)
    {
        const Vector3 screen = Camera::Main()->WorldToScreenPoint(Site + world);
        return {screen.x, screen.y};
    }

    // The spread of brightness over the inner part of the cab's face toward the camera.
    static float SpreadOverFacingSide(const Texture& frame)
    {
        const Vector2 low = OnScreen({-CabSize.x * 0.35f, CabSize.y * 0.15f, -CabSize.z / 2});
        const Vector2 high = OnScreen({CabSize.x * 0.35f, CabSize.y * 0.85f, -CabSize.z / 2});
        float darkest = 255, brightest = 0;
        for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
            for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
                const float level = Brightness(frame.GetPixel32(x, y));
                darkest = std::min(darkest, level);
                brightest = std::max(brightest, level);
            }
        }
        return brightest - darkest;
    }

    static float BrightnessAt(const Texture& frame, Vector3 world)
    {
        const Vector2 at = OnScreen(world);
        return Brightness(frame.GetPixel32(static_cast<int>(at.x), static_cast<int>(at.y)));
    }

    MeshRenderer* cab = nullptr;
    Light* sun = nullptr;
};

TEST_F(SunShadowWindowTest, TheLitSideOfTheCabIsEvenAtEverySunAngle)
{
    // From high behind to grazing from the side: the face toward the camera takes the light at
    // every one of these, and at none may it shade itself in stripes.
    const std::pair<float, float> suns[] = {{50, 30}, {50, -60}, {20, 60}, {35, 75}, {10, 80}, {60, 84}, {60, -45}};
    for (auto [pitch, yaw] : suns) {
        SunAt(pitch, yaw);
        auto frame = CaptureFrame();
        ASSERT_TRUE(frame);
        EXPECT_LT(SpreadOverFacingSide(*frame), 3.0f) << "sun at pitch " << pitch << ", yaw " << yaw;
    }
}

TEST_F(SunShadowWindowTest, TheCabsShadowOnTheGroundIsDarkerThanTheOpenGround)
{
    SunAt(35, 60);
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    // Where the ray from the cab's middle along the sunlight meets the ground, and ground no cab shades.
    const Vector3 along = sun->transform().Forward();
    const Vector3 middle{0, CabSize.y / 2, 0};
    const Vector3 shaded = middle + along * (middle.y / -along.y);
    const float inShadow = BrightnessAt(*frame, shaded);
    const float open = BrightnessAt(*frame, {-5, 0, 0});
    EXPECT_LT(inShadow, open * 0.6f);
    // The shadow is the cab's: it ends where the cab's outline along the light ends.
    const Vector3 beyond = shaded + Vector3{CabSize.x, 0, -CabSize.x};
    EXPECT_NEAR(BrightnessAt(*frame, beyond), open, 3.0f);
}

} // namespace
