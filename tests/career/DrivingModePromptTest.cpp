/*
 * Plays the first-start prompt for the driving mode through simulated taps at the widgets' places
 * on screen. Each row starts a fresh drive, checks the prompt's picture and caption, taps one
 * choice, and then expects the stored mode, the closed prompt and the driving panels. It ends by
 * holding the accelerate button, which shows that the panels really drive the truck. Input goes in
 * as pixel positions, so a widget must be shown before its middle is used.
 */
#include "tests/career/DriveStartFixture.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/ManualInputFeed.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "truck/InputController.h"
#include "truck/VehicleController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A first drive on a fresh store: the prompt's three choices, each clicked through the UI as a
// player would, store the mode and hand the player a HUD to drive with.
class DrivingModePromptTest : public DriveStartTest {
protected:
    // Centre of the widget in screen pixels: a rectangle at x 100 with width 40 gives 120.
    static Vector2 Middle(const ui::Widget& widget)
    {
        const ui::PixelRect rect = widget.ScreenRect();
        return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }

    // Counts Clock::Time, so the game clock has to be advancing for the loop to end. It runs whole
    // frames and may overshoot by part of one.
    void RunFor(float seconds)
    {
        const float until = Clock::Time() + seconds;
        while (Clock::Time() < until) RunFrame();
    }

    // Needs all three: a panel can be flagged active while its object, or a parent of it, is
    // switched off.
    static bool Shown(const Ref<FlyPanel>& panel) { return panel && panel->active && panel->Owner().ActiveInHierarchy(); }
};

TEST_F(DrivingModePromptTest, EachChoiceIsAPictureWithItsLabelAndAClickOnItStoresTheModeAndShowsTheHud)
{
    struct Case {
        const char* button;
        // A pointer to member: the row names the InputController flag that its button must carry,
        // and the test reads it from the component it finds.
        bool InputController::*role;
        const char* picture;
        const char* key;
        int mode;
    };
    const Case cases[] = {
        {"btn_mode_tilt", &InputController::options_tilt, "mode_tilt", "drivingmode_tilt", 0},
        {"btn_mode_buttons", &InputController::options_buttons, "mode_buttons", "drivingmode_buttons", 1},
        {"btn_mode_wheel", &InputController::options_wheels, "mode_wheel", "drivingmode_wheel", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FreshStore();
        MainGameplay& main = Start();
        // Fetched after Start, because each start builds a new engine; a feed from the previous
        // row must not be reused.
        ui::ManualInputFeed& input = ui::UiSystem::Current().UseManualInput();
        RunFor(0.5f);
        ASSERT_TRUE(Shown(main.Panel_DrivingMode));
        // The driving panels have to stay away while the choice is open.
        EXPECT_FALSE(Shown(main.Panel_Left) || Shown(main.Panel_Right) || Shown(main.Panel_Dashboard));

        Transform* title = main.Panel_DrivingMode->Owner().transform().Find("Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Owner().GetComponent<ui::Label>()->key, "drivingmode_title");
        Transform* found = main.Panel_DrivingMode->Owner().transform().Find(c.button);
        ASSERT_NE(found, nullptr);
        SceneObject& button = found->Owner();
        const auto* controller = button.GetComponent<InputController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->*c.role);
        EXPECT_EQ(controller->main.Get(), &main);
        const auto* picture = button.transform().Find("Icon")->Owner().GetComponent<ui::Sprite>();
        EXPECT_EQ(picture->spriteName, c.picture);
        const auto* caption = button.transform().Find("Caption")->Owner().GetComponent<ui::Label>();
        EXPECT_EQ(caption->key, c.key);
        // Looked up in the table: the English text, not the key left standing.
        EXPECT_FALSE(caption->text.empty());
        EXPECT_EQ(caption->text, ui::Localisation::Current().Get(c.key));
        EXPECT_NE(caption->text, c.key);

        const ui::Widget& plate = *button.GetComponent<ui::Sprite>();
        // A tap goes to a place and not to an object, so an unshown button would make the checks
        // below fail for an unrelated reason.
        ASSERT_TRUE(plate.Shown());
        input.Tap(Middle(plate));
        RunFor(1);
        EXPECT_EQ(Level::GetDrivingMode(), c.mode);
        // The stored flag is what keeps the prompt from opening again on a later start.
        EXPECT_EQ(Level::GetSetDrivingPopup(), 1);
        EXPECT_FALSE(main.Panel_DrivingMode->Owner().ActiveSelf());
        EXPECT_TRUE(Shown(main.Panel_Left) && Shown(main.Panel_Right) && Shown(main.Panel_Dashboard));
        // The steer buttons belong to mode 1; in modes 0 and 2 they must stay hidden.
        EXPECT_EQ(main.btn_steer_left->ActiveInHierarchy(), c.mode == 1);
        EXPECT_EQ(main.btn_steer_right->ActiveInHierarchy(), c.mode == 1);

        // And the truck drives off under the accelerate button held down.
        Transform* accelerate = main.Panel_Right->Owner().transform().Find("btn_accelerate");
        ASSERT_NE(accelerate, nullptr);
        const ui::Widget& pedal = *accelerate->Owner().GetComponent<ui::Sprite>();
        ASSERT_TRUE(pedal.Shown());
        // Press holds until the matching Release, unlike Tap, so the pedal stays down for the
        // whole 4 seconds.
        input.Press(Middle(pedal));
        RunFor(4);
        EXPECT_GT(main.vController->vehicleSpeed, 10.0f) << "km/h after 4 s on the pedal";
        input.Release(Middle(pedal));
        // The release reaches the controller when a frame runs, so gas is read after one more.
        RunFrame();
        EXPECT_EQ(main.vController->gas, 0);
    }
}

} // namespace
