// The main menu in a real (offscreen) window at the smallest size the game supports: after the
// opening fade a player sees panel 0's buttons over the scenery. WINDOW_TEST_KEEP=<folder> keeps
// the picture.

#include "tests/support/OffscreenWindowTest.h"
#include "tests/support/PictureChecks.h"

#include "career/Level.h"
#include "menus/MainMenu.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

class MainMenuWindowTest : public OffscreenWindowTest {
protected:
    MainMenuWindowTest() : OffscreenWindowTest("main_menu", Width, Height) {}

    void SetUp() override
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        // The local promotion has been shown three times, so offline the menu stays on panel 0.
        StoredSettings::Current().SetInt("promo_truckcareer_site", 3);
        Level::ResetForTests();
        Device::SetLocalNow({2026, 6, 15, 12, 0, 0});
        if (!OpenOffscreenWindow()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }

    void TearDown() override
    {
        OffscreenWindowTest::TearDown();
        ContentRoots::Set({});
        Device::ResetForTests();
    }
};

TEST_F(MainMenuWindowTest, AfterTheOpeningFadeThePlayerSeesTheMainButtonsOverTheScenery)
{
    ASSERT_TRUE(Scenes::Load("MainMenu", LoadSceneMode::Single));
    engine->RunFor(3.0f);
    const auto frame = CaptureFrame();
    ASSERT_TRUE(frame);

    const MainMenu* menu = SceneObject::FindFirst<MainMenu>();
    ASSERT_NE(menu, nullptr);
    const SceneObject* newGame = SceneObject::Find("Canvas/Panel_Main/btn_new_game");
    ASSERT_NE(newGame, nullptr);
    const ui::PixelRect button = newGame->GetComponent<ui::Sprite>()->ScreenRect();
    const ui::PixelRect screen{0, 0, Width, Height};
    EXPECT_EQ(button.Intersect(screen), button) << "the button lies inside the window";
    EXPECT_GE(button.height, 30) << "a button a finger can hit";

    // The button: its dark plate with the light text on it.
    const picture::Summary plate = picture::Summarise(*frame, button.Grown(-3));
    EXPECT_LT(plate.brightness, 0.35f) << "no dark plate where the button is";
    EXPECT_GT(plate.colours, 6) << "the button shows no text";
    // The sky above the truck, at the top between the title and the buttons.
    const picture::Summary sky = picture::Summarise(*frame, {Width / 2 - 40, 8, 80, 30});
    EXPECT_GT(sky.b, sky.r) << "no sky at the top of the picture";
    EXPECT_GT(sky.brightness, 0.35f) << "the sky is dark";
    EXPECT_GT(picture::ColourDistance(plate, sky), 0.2f);
    // The scenery below: not the sky's colour.
    const picture::Summary ground = picture::Summarise(*frame, {Width / 2 - 40, Height - 60, 80, 40});
    EXPECT_GT(picture::ColourDistance(ground, sky), 0.15f) << "no ground under the sky";
    EXPECT_FALSE(menu->transition->Owner().ActiveSelf()) << "the fade is over";
}

} // namespace
