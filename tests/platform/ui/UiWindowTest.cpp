// Draws a small panel (a label, a sprite and a button) in a real offscreen window and checks a
// few pixels of the capture: colours at chosen points only, since software renderers' edges vary.

#include "tests/support/OffscreenWindowTest.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ScreenCapture.h"
#include "platform/screen/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ManualInputFeed.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

class UiWindowTest : public OffscreenWindowTest {
protected:
    UiWindowTest() : OffscreenWindowTest("ui_window", Width, Height) {}

    ui::Panel* panel = nullptr;
    ui::Sprite* button = nullptr;

    void SetUp() override
    {
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        Camera& camera = SceneObject::Create("camera").AddComponent<Camera>();
        camera.backgroundColor = Color::black;
        BuildPanel();
    }

    template <class W> W& Add(const char* name, SceneObject& parent, int x, int y, int width, int height)
    {
        SceneObject& object = SceneObject::Create(name);
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetLocalPosition({static_cast<float>(x), static_cast<float>(-y), 0});
        W& widget = object.AddComponent<W>();
        widget.anchor = widget.pivot = {0, 0};
        widget.SetSize(width, height);
        return widget;
    }

    void BuildPanel()
    {
        SceneObject& root = SceneObject::Create("Panel_Test");
        panel = &root.AddComponent<ui::Panel>();
        Add<ui::Sprite>("background", root, 20, 20, 280, 200).color = Color(0, 0, 0.5f);
        Add<ui::Sprite>("badge", root, 40, 40, 40, 40).color = Color::red;
        button = &Add<ui::Sprite>("button", root, 200, 40, 80, 40);
        button->depth = 1;
        button->Owner().AddComponent<ui::HitBox>();
        ui::Button& tint = button->Owner().AddComponent<ui::Button>();
        tint.defaultColor = Color::green;
        tint.pressedColor = Color::yellow;
        ui::Label& label = Add<ui::Label>("title", root, 40, 120, 240, 80);
        label.text = "[FFFFFF]MMMM[-]";
        label.fontSize = 48;
        label.depth = 2;
    }


    // The captured colour at a UI point (top-left origin).
    static Color32 At(const Texture& frame, int x, int y) { return frame.GetPixel32(x, Height - 1 - y); }

    // How many pixels of the UI rectangle are nearly white.
    static int WhitePixels(const Texture& frame, int x, int y, int width, int height)
    {
        int count = 0;
        for (int py = y; py < y + height; ++py) {
            for (int px = x; px < x + width; ++px) {
                const Color32 c = At(frame, px, py);
                count += c.r > 200 && c.g > 200 && c.b > 200;
            }
        }
        return count;
    }
};

TEST_F(UiWindowTest, DrawsThePanelsSpriteButtonAndLabelOverTheCameras)
{
    ASSERT_TRUE(RenderWorld::Current().DrawsWithGl());
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), Width);
    EXPECT_EQ(At(*frame, 5, 5), (Color32{0, 0, 0, 255}));           // the camera's background
    EXPECT_EQ(At(*frame, 30, 100), (Color32{0, 0, 128, 255}));      // the panel's backdrop
    EXPECT_EQ(At(*frame, 60, 60), (Color32{255, 0, 0, 255}));       // the sprite
    EXPECT_EQ(At(*frame, 240, 60), (Color32{0, 255, 0, 255}));      // the button in its default colour
    EXPECT_GT(WhitePixels(*frame, 40, 120, 240, 80), 200);          // the label's letters
    EXPECT_EQ(WhitePixels(*frame, 20, 20, 280, 90), 0);             // and nowhere else
}

TEST_F(UiWindowTest, APressedButtonAndAFadedPanelShowInThePicture)
{
    ui::UiSystem::Current().UseManualInput().Press({240, 60});
    panel->alpha = 0.5f;
    auto frame = CaptureFrame();
    ASSERT_TRUE(frame);
    const Color32 pressed = At(*frame, 240, 60);  // yellow at half over half-blue over black
    EXPECT_NEAR(pressed.r, 128, 6);
    EXPECT_NEAR(pressed.g, 128, 6);
    EXPECT_NEAR(pressed.b, 32, 8);
    const Color32 badge = At(*frame, 60, 60);
    EXPECT_NEAR(badge.r, 128, 6);
    EXPECT_NEAR(badge.b, 32, 8);
}

}  // namespace
