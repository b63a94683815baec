// The keyboard's overlay with a typed text in a real offscreen window, checked by a few pixels of
// the capture: the dimmed screen, the box, the field and the dark letters in it.

#include "tests/support/OffscreenWindowTest.h"
#include "tests/support/PictureChecks.h"

#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

// Half of the 1280 x 720 layout: the box (760 x 220 there) spans x 130..510 and y 125..235 here,
// the field (700 x 64, 30 below the box's top) x 145..495 and y 140..172.
constexpr int Width = 640;
constexpr int Height = 360;

class KeyboardWindowTest : public OffscreenWindowTest {
protected:
    KeyboardWindowTest() : OffscreenWindowTest("keyboard_window", Width, Height) {}

    void SetUp() override
    {
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        SceneObject::Create("camera").AddComponent<Camera>().backgroundColor = Color::red;
    }

    static int DarkPixels(const Texture& frame, ui::PixelRect rect)
    {
        int count = 0;
        for (int y = rect.y; y < rect.Bottom(); ++y) {
            for (int x = rect.x; x < rect.Right(); ++x) {
                const Color32 c = picture::At(frame, x, y);
                count += c.r < 80 && c.g < 80 && c.b < 80;
            }
        }
        return count;
    }
};

TEST_F(KeyboardWindowTest, TheOverlayShowsTheTypedTextInItsFieldOverTheDimmedScreen)
{
    ASSERT_TRUE(RenderWorld::Current().DrawsWithGl());
    Ref<Keyboard> keyboard = Keyboard::Open("");
    EXPECT_TRUE(SDL_IsTextInputActive());
    auto empty = CaptureFrame();
    ASSERT_TRUE(empty);
    const ui::PixelRect letters{150, 142, 200, 28};
    EXPECT_EQ(DarkPixels(*empty, letters), 0);

    Input::Module().Devices().TypeText("NL 42");
    auto typed = CaptureFrame();
    ASSERT_TRUE(typed);
    EXPECT_EQ(keyboard->text, "NL 42");
    const Color32 dimmed = picture::At(*typed, 20, 20);  // red under 60 % black
    EXPECT_NEAR(dimmed.r, 102, 6);
    EXPECT_LT(dimmed.g, 8);
    const Color32 box = picture::At(*typed, 135, 130);
    EXPECT_NEAR(box.r, 41, 6);
    EXPECT_NEAR(box.b, 51, 6);
    const Color32 field = picture::At(*typed, 490, 156);
    EXPECT_NEAR(field.r, 240, 6);
    EXPECT_NEAR(field.b, 240, 6);
    EXPECT_GT(DarkPixels(*typed, letters), 40);

    keyboard->Finish();
    EXPECT_FALSE(SDL_IsTextInputActive());
    auto closed = CaptureFrame();
    ASSERT_TRUE(closed);
    EXPECT_EQ(picture::At(*closed, 20, 20), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(picture::At(*closed, 490, 156), (Color32{255, 0, 0, 255}));
}

}  // namespace
