/*
 * Checks that a gamepad's confirm reaches the button that holds the pad focus. FocusPadOn picks a
 * button from a list by index, the input feed reports the confirm, and the next frame turns it
 * into press, release and click. Mouse movement, hiding or destroying the button ends that, and a
 * bad index leaves the focus alone. The last test swaps the manual feed for the one that reads
 * devices.
 */
#include "UiTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputModule.h"
#include "platform/ui/DeviceInputFeed.h"
#include "platform/ui/PadFocus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PadConfirmTest : public UiTest {
protected:
    // The buttons lie apart, at y 100 to 150 and y 300 to 350. Both must be declared before the
    // list, because members are initialised in declaration order and the list takes their owners.
    PressRecorder& first = MakePressable("first", 100, 100, 200, 50);
    PressRecorder& second = MakePressable("second", 100, 300, 200, 50);
    std::vector<Ref<SceneObject>> buttons{&first.Owner(), &second.Owner()};
};

TEST_F(PadConfirmTest, TheConfirmPressesReleasesAndClicksTheFocusedButtonOnly)
{
    ui::FocusPadOn(buttons, 1, "buttons");
    EXPECT_EQ(ui::UiSystem::Current().Hovered(), &second.Owner());
    EXPECT_EQ(ui::UiSystem::Current().PadFocused(), &second.Owner());
    input.PadConfirm();
    engine.RunFrame();
    EXPECT_EQ(second.heard, Heard({"press", "release", "click"}));
    EXPECT_TRUE(first.heard.empty());

    // No confirm, nothing more.
    engine.RunFrame();
    EXPECT_EQ(second.heard.size(), 3u);
}

TEST_F(PadConfirmTest, AHiddenOrRemovedFocusTakesNoConfirm)
{
    ui::FocusPadOn(buttons, 0, "buttons");
    first.Owner().SetActive(false);
    input.PadConfirm();
    engine.RunFrame();
    EXPECT_TRUE(first.heard.empty());

    ui::FocusPadOn(buttons, 1, "buttons");
    // The fixture's reference to this recorder is dead from here on, so the test asks only the UI
    // system.
    DestroyNow(&second.Owner());
    input.PadConfirm();
    engine.RunFrame();
    EXPECT_EQ(ui::UiSystem::Current().PadFocused(), nullptr);
}

TEST_F(PadConfirmTest, TheMouseTakesTheFocusAway)
{
    ui::FocusPadOn(buttons, 0, "buttons");
    // Inside the second button, so the hover has a new target and the focus on the first is
    // dropped.
    input.Hover(Vector2{150, 320});
    engine.RunFrame();
    EXPECT_EQ(ui::UiSystem::Current().Hovered(), &second.Owner());
    EXPECT_EQ(ui::UiSystem::Current().PadFocused(), nullptr);
    input.PadConfirm();
    engine.RunFrame();
    EXPECT_TRUE(first.heard.empty());
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(PadConfirmTest, AnIndexTheListDoesNotHoldMovesNothingAndIsLogged)
{
    std::vector<std::string> warnings;
    // The sink writes to a local vector, so the previous one goes back before the ASSERT below,
    // which may leave the test early.
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    ui::FocusPadOn(buttons, 0, "buttons");
    // The list holds indices 0 and 1, so these are the nearest misses on either side.
    for (int index : {-1, 2}) ui::FocusPadOn(buttons, index, "buttons");
    Log::SetSink(previous);
    EXPECT_EQ(ui::UiSystem::Current().PadFocused(), &first.Owner());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("buttons: no button -1"), std::string::npos) << warnings[0];
}

// On the devices, the confirm is the named button "Submit" where the bindings have it.
TEST_F(PadConfirmTest, TheDeviceFeedConfirmsWithTheNamedButtonSubmit)
{
    // Replaces the feed behind the fixture's input, which this test therefore leaves alone and
    // works the devices instead.
    ui::UiSystem::Current().SetInputFeed(std::make_unique<ui::DeviceInputFeed>());
    std::string error;
    auto bindings = InputBindings::Parse(
        nlohmann::json::parse(R"({"inputs": [{"name": "Submit", "positive": "joystick button 0"}]})"), error);
    ASSERT_TRUE(bindings) << error;
    Input::Module().SetBindings(std::move(*bindings));
    InputDeviceState& devices = Input::Module().Devices();
    devices.ConnectGamepad(1, "Pad");
    // A frame with the pad connected and nothing down, so that the press below arrives as a
    // change.
    engine.RunFrame();
    ui::FocusPadOn(buttons, 0, "buttons");

    devices.PressGamepadButton(1, 0);
    engine.RunFrame();
    EXPECT_EQ(first.heard, Heard({"press", "release", "click"}));
    // Held, not pressed again.
    engine.RunFrame();
    EXPECT_EQ(first.heard.size(), 3u);
}

} // namespace
