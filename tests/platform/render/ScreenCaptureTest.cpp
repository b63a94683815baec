/*
 * Checks screen captures pixel by pixel on a 64 by 48 headless screen, where cameras clear to
 * their background colour and no meshes are drawn. Each test sets up its cameras, runs one frame
 * and then reads the result as a texture, a block of pixels or a PNG file. The order matters: the
 * frame has to be finished before its pixels are read, while a capture to file is requested before
 * the frame it should record.
 */
#include "RenderTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Task.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ScreenCapture.h"
#include "platform/screen/Display.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// Captures the finished frame from an end-of-frame wait, as the photo mode does.
class EndOfFrameCapture : public Component {
public:
    // Stays null until the task has passed its wait, which is how the test knows that the capture
    // ran.
    std::shared_ptr<Texture> captured;
    void OnCreate() override { StartTask(Capture()); }
    Task Capture()
    {
        // Resumes once the cameras of this frame are done; capturing directly in OnCreate would
        // come before anything was cleared.
        co_await EndOfFrame{};
        captured = ScreenCapture::CaptureToTexture();
    }
};

class ScreenCaptureTest : public ::testing::Test {
protected:
    Engine engine;
    // Runs after the engine member is built, and gives the size that the captures below expect.
    void SetUp() override { UseHeadlessScreen(64, 48); }
};

TEST_F(ScreenCaptureTest, ACaptureHasTheScreenSizeAndWhatTheCameraCleared)
{
    Camera& camera = MakeCamera("eye", Vector3::zero);
    camera.backgroundColor = Color(0, 0.5f, 1);
    auto& capture = SceneObject::Create("photo").AddComponent<EndOfFrameCapture>();
    engine.RunFrame();
    ASSERT_TRUE(capture.captured);
    EXPECT_EQ(capture.captured->Width(), 64);
    EXPECT_EQ(capture.captured->Height(), 48);
    // Half green is 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(capture.captured->GetPixel32(10, 10), (Color32{0, 128, 255, 255}));
}

TEST_F(ScreenCaptureTest, WithoutDrawingASkyCameraLeavesItsBackgroundColour)
{
    Camera& camera = MakeCamera("eye", Vector3::zero);
    camera.clearFlags = CameraClear::Sky;
    camera.backgroundColor = Color(1, 0.5f, 0);
    engine.RunFrame();
    const auto frame = ScreenCapture::CaptureToTexture();
    ASSERT_TRUE(frame);
    // Here a sky camera clears like a plain colour one: no gradient is drawn over it.
    EXPECT_EQ(frame->GetPixel32(10, 10), (Color32{255, 128, 0, 255}));
}

TEST_F(ScreenCaptureTest, TheCaptureFollowsTheRenderingResolution)
{
    // Replaces the 64 by 48 of SetUp. No camera is needed, since only the size is checked.
    Screen::SetResolution(32, 24);
    engine.RunFrame();
    auto texture = ScreenCapture::CaptureToTexture();
    EXPECT_EQ(texture->Width(), 32);
    EXPECT_EQ(texture->Height(), 24);
}

TEST_F(ScreenCaptureTest, ReadPixelsWritesTheBlockAtTheDestination)
{
    MakeCamera("eye", Vector3::zero).backgroundColor = Color::red;
    engine.RunFrame();
    auto texture = Texture::Create(8, 8);
    texture->Fill(Color::blue);
    // The version has to grow with the write, so that a holder of the texture can tell its pixels
    // changed.
    const uint64_t before = texture->Version();
    // Copies the 4 by 4 block at screen (0, 0) to (2, 2), so it covers 2 to 5 on both axes: (5, 5)
    // is the last red pixel and (1, 1) and (6, 6) just outside keep the blue.
    ScreenCapture::ReadPixels(*texture, 0, 0, 4, 4, 2, 2);
    EXPECT_EQ(texture->GetPixel32(1, 1), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(texture->GetPixel32(2, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(6, 6), (Color32{0, 0, 255, 255}));
    EXPECT_GT(texture->Version(), before);
}

TEST_F(ScreenCaptureTest, CaptureToFileWritesAPngOfTheFrame)
{
    // The process id keeps test processes running side by side from sharing a file. Any leftover
    // is removed first, so that the file read below must come from this run.
    const auto path = std::filesystem::temp_directory_path() / ("screen_capture_test-" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(path);
    MakeCamera("eye", Vector3::zero).backgroundColor = Color::green;
    // Only a request at this point; the file is looked for after the next frame.
    ScreenCapture::CaptureToFile(path.string());
    engine.RunFrame();
    auto written = Texture::LoadFile(path.string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Width(), 64);
    EXPECT_EQ(written->GetPixel32(0, 0), (Color32{0, 255, 0, 255}));
    std::filesystem::remove(path);
}

TEST_F(ScreenCaptureTest, ACameraWithATargetClearsItsTextureAndNotTheScreen)
{
    Camera& screenCamera = MakeCamera("eye", Vector3::zero);
    screenCamera.backgroundColor = Color::black;
    Camera& minimap = MakeCamera("minimap", {0, 100, 0}, {90, 0, 0});
    // Clears after the screen camera, so yellow reaching the screen would not be hidden by the
    // black.
    minimap.depth = 1;
    minimap.backgroundColor = Color::yellow;
    minimap.targetTexture = Texture::Create(16, 16);
    engine.RunFrame();
    EXPECT_EQ(minimap.targetTexture->GetPixel32(3, 3), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(ScreenCapture::CaptureToTexture()->GetPixel32(3, 3), (Color32{0, 0, 0, 255}));
}

}  // namespace
