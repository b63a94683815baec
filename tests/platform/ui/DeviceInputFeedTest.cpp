/*
 * Feeds raw mouse, touch and key events to the input devices and checks what the UI makes of them.
 * Events queue up between frames and take effect when the engine runs one, so each test sets the
 * devices first, runs a frame and then reads the recorder, the hovered object or the input's
 * value.
 */
#include "UiTestSupport.h"

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceInputFeed.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

namespace {

// The UI on the input layer's devices: the screen is 1280 x 720 and input counts from the bottom.
class DeviceInputFeedTest : public ::testing::Test {
protected:
    Engine engine;
    InputDeviceState& devices = Input::Module().Devices();

    PressRecorder& MakeButton(const char* name, int x, int y)
    {
        SceneObject& object = SceneObject::Create(name);
        auto& widget = object.AddComponent<ui::Widget>();
        // Anchor and pivot at the top left make x and y the pixel distance from the screen's top
        // left corner; y is negated below because transforms count upwards.
        widget.anchor = widget.pivot = {0, 0};
        widget.SetSize(200, 50);
        object.transform().SetLocalPosition({static_cast<float>(x), static_cast<float>(-y), 0});
        object.AddComponent<ui::HitBox>();
        return object.AddComponent<PressRecorder>();
    }
    // Lets tests give y from the top like MakeButton: FromBottom(150, 120) is {150, 600}, inside a
    // button at 100, 100.
    static Vector2 FromBottom(float x, float yFromTop) { return {x, 720 - yFromTop}; }
};

TEST_F(DeviceInputFeedTest, TheLeftMouseButtonPressesWhatLiesUnderThePointer)
{
    PressRecorder& button = MakeButton("button", 100, 100);
    ui::Button& tint = button.Owner().AddComponent<ui::Button>();
    tint.hoverColor = Color::yellow;
    devices.MoveMouseTo(FromBottom(150, 120));
    engine.RunFrame();
    EXPECT_EQ(ui::UiSystem::Current().Hovered(), &button.Owner());

    devices.PressKey(Key::Mouse0);
    engine.RunFrame();
    EXPECT_EQ(button.heard, (std::vector<std::string>{"press"}));
    devices.ReleaseKey(Key::Mouse0);
    engine.RunFrame();
    EXPECT_EQ(button.heard, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(DeviceInputFeedTest, TypedTextReachesTheFocusedInput)
{
    PressRecorder& field = MakeButton("name", 100, 100);
    ui::TextInput& input = field.Owner().AddComponent<ui::TextInput>();
    devices.MoveMouseTo(FromBottom(150, 120));
    devices.PressKey(Key::Mouse0);
    engine.RunFrame();
    devices.ReleaseKey(Key::Mouse0);
    // The release and the text arrive in the same frame, and the text still goes to the clicked
    // field.
    devices.TypeText("Ana");
    engine.RunFrame();
    EXPECT_EQ(input.value, "Ana");
}

TEST_F(DeviceInputFeedTest, FingersPressOnTheirOwnAndATapWithinOneFrameStillClicks)
{
    PressRecorder& left = MakeButton("left", 100, 100);
    PressRecorder& right = MakeButton("right", 600, 100);
    // Finger 7 goes down and up on the right button before a frame runs, while finger 8 stays down
    // on the left one. Both frames are run before the full press, release and click is expected.
    devices.TouchEvent(7, RawTouchEvent::Down, FromBottom(650, 110));
    devices.TouchEvent(7, RawTouchEvent::Up, FromBottom(650, 110));
    devices.TouchEvent(8, RawTouchEvent::Down, FromBottom(150, 110));
    engine.RunFrames(2);
    EXPECT_EQ(right.heard, (std::vector<std::string>{"press", "release", "click"}));
    EXPECT_EQ(left.heard, (std::vector<std::string>{"press"}));
    // The finger leaves the button before it lifts, so the button hears the release but no click.
    devices.TouchEvent(8, RawTouchEvent::Move, FromBottom(900, 500));
    engine.RunFrame();
    devices.TouchEvent(8, RawTouchEvent::Up, FromBottom(900, 500));
    engine.RunFrame();
    EXPECT_EQ(left.heard, (std::vector<std::string>{"press", "release"}));
}

TEST_F(DeviceInputFeedTest, ReturnAndBackspaceReachTheFocusedInput)
{
    ui::Label& label = SceneObject::Create("field").AddComponent<ui::Label>();
    ui::TextInput& field = label.Owner().AddComponent<ui::TextInput>();
    int submits = 0;
    field.onSubmit.Add([&submits] { ++submits; });
    field.value = "abc";
    devices.PressKey(Key::Return);
    engine.RunFrame();
    EXPECT_EQ(submits, 0);  // not focused
    // Return has to come up first, or the press below would not be a new one.
    devices.ReleaseKey(Key::Return);
    field.Focus();
    devices.PressKey(Key::Backspace);
    engine.RunFrame();
    devices.ReleaseKey(Key::Backspace);
    devices.PressKey(Key::Return);
    engine.RunFrame();
    EXPECT_EQ(field.value, "ab");
    EXPECT_EQ(submits, 1);
}

}  // namespace
