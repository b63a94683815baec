// Another player's truck as a player sees it, drawn in a real (offscreen) window on the game's own
// templates: dressed in the paint it received, with its bull bar and its trailer behind it. Only
// colours at chosen points: a software renderer's exact edges may differ between machines.
#include "career/Level.h"
#include "multiplayer/TrailerMultiplayer.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/OffscreenWindowTest.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 480;
constexpr int Height = 320;
constexpr int Blue = 12; // "415CF2" in the palette

class RemoteTruckWindowTest : public OffscreenWindowTest {
protected:
    RemoteTruckWindowTest() : OffscreenWindowTest("remote_truck", Width, Height) {}

    void SetUp() override
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        SceneObject& cameraObject = SceneObject::Create("camera");
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({-9, 4, 12});
        cameraObject.transform().SetRotation(Quaternion::LookRotation(Vector3{0, 1.5f, -2} - Vector3{-9, 4, 12}));
        cameraObject.AddComponent<Camera>().backgroundColor = {0.55f, 0.7f, 0.85f, 1};
        SceneObject& sun = SceneObject::Create("sun");
        sun.transform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>();
    }

    void TearDown() override
    {
        OffscreenWindowTest::TearDown();
        ContentRoots::Set({});
    }
};

TEST_F(RemoteTruckWindowTest, ThePaintedTruckShowsItsPaintAndPullsItsTrailer)
{
    const auto* original = Resources::Load<SceneObject>("Trucks_Multiplayer/truck3");
    ASSERT_NE(original, nullptr);
    SceneObject* object = Instantiate(*original, {0, 0, 0}, Quaternion::Identity());
    ASSERT_NE(object, nullptr);
    VehicleMultiplayer& truck = *object->GetComponent<VehicleMultiplayer>();
    truck.SetTuning(-1, -1, 1, -1, -1, -1, -1, "AB-123", 1, 1, Blue, -1, -1, 0);
    truck.SpawnTrailer(0);
    truck.Headlights(1);
    ASSERT_TRUE(truck.trailer);
    const std::shared_ptr<Texture> frame = CaptureFrame();
    ASSERT_TRUE(frame);
    // The cab's left side, turned to the camera, below the windows.
    const Vector3 cab = truck.cabin_renderer->transform().Position() + Vector3{-1.26f, -0.6f, -0.5f};
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(cab);
    const Color32 pixel = frame->GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
    EXPECT_GT(pixel.b, pixel.r + 40) << "the cab wears the received blue";
    EXPECT_GT(pixel.b, pixel.g + 20);
    // The trailer stands behind the cab, where the sky would otherwise show.
    const Vector3 behind = Camera::Main()->WorldToScreenPoint(truck.trailer->Owner().transform().Position() + Vector3{0, 1.5f, -5});
    const Color32 trailerPixel = frame->GetPixel32(static_cast<int>(behind.x), static_cast<int>(behind.y));
    const Color32 skyPixel = frame->GetPixel32(2, Height - 3);
    EXPECT_NE(trailerPixel.r, skyPixel.r);
}

} // namespace
