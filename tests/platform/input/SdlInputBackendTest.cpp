/*
 * Checks how SDL events turn into the input the game reads. The tests build events by hand and
 * either give them straight to the backend's HandleEvent or send them through SDL's queue and
 * PumpSdlEvents, then run a frame and read Input. SDL counts y from the top and places fingers as
 * fractions of the window, while Input answers in pixels from the bottom left, so the fixture
 * reports an 800 x 600 window before anything else.
 */
#include "InputTestSupport.h"

#include "platform/input/SdlInputBackend.h"
#include "platform/screen/SdlEventPump.h"

namespace {

// Builds a key event. The repeat flag marks the extra key downs that SDL sends while a key stays
// held.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Takes x and y in pixels from the top left. The last argument tells which mouse sent it:
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a finger.
SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event WindowSized(int width, int height)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // For this event SDL carries the new width in data1 and the new height in data2.
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

class SdlInputBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = std::make_unique<SdlInputBackend>();
        // Kept because the module owns the backend from the next line on, while the tests still
        // send it events.
        backend = made.get();
        Input::Module().SetBackend(std::move(made));
        // The size has to come before any position, as y is turned round and fingers are scaled
        // with it.
        backend->HandleEvent(WindowSized(800, 600));
    }

    Engine engine;
    SdlInputBackend* backend = nullptr;
};

TEST_F(SdlInputBackendTest, KeysArriveThroughTheScreensPump)
{
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    // Goes through SDL's own queue, and nothing in the test links the backend to the pump, so this
    // also shows that the backend gets the pump's events by itself.
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    PumpSdlEvents();
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

// A script in a window plays over the window's own devices: both reach the game.
TEST_F(SdlInputBackendTest, AScriptPlaysOverTheWindowsInput)
{
    auto window = std::make_unique<SdlInputBackend>();
    SdlInputBackend& devices = *window;
    // The scripted backend takes over the window backend it plays on top of; the reference above
    // is kept to send that one its size.
    auto scripted = std::make_unique<ScriptedInputBackend>(std::move(window));
    // At counts in seconds, so this press is due in the first frame that runs.
    scripted->At(0).Press("w");
    Input::Module().SetBackend(std::move(scripted));
    devices.HandleEvent(WindowSized(800, 600));
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_a);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    PumpSdlEvents();
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKey(Key::W)) << "the script's key";
    EXPECT_TRUE(Input::GetKey(Key::A)) << "the window's key";
}

TEST_F(SdlInputBackendTest, TypedTextLastsOneFrame)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The ë takes two bytes in UTF-8, so this also shows that longer characters come through
    // whole. snprintf keeps the text within the event's fixed array and ends it with a zero.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "Zoë");
    backend->HandleEvent(text);
    engine.RunFrame();
    EXPECT_EQ(Input::InputString(), "Zoë");
    engine.RunFrame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(SdlInputBackendTest, AutoRepeatIsNoNewPress)
{
    backend->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a));
    engine.RunFrame();
    // The repeat arrives as another key down. Held must stay true without a second down being
    // reported.
    backend->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a, true));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    backend->HandleEvent(KeyEvent(SDL_KEYUP, SDLK_a));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
}

TEST_F(SdlInputBackendTest, LosingFocusLetsGoOfHeldKeysTheMouseAndEveryFinger)
{
    backend->HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_w));
    backend->HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 10, 10));
    SDL_Event finger{};
    finger.type = finger.tfinger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    finger.tfinger.x = finger.tfinger.y = 0.25f;
    backend->HandleEvent(finger);
    engine.RunFrame();
    finger.type = finger.tfinger.type = SDL_FINGERMOTION;
    // The finger moves and the focus goes before the next frame, so the cancelled touch has to
    // report the new place: x is 0.5 * 800 = 400 and y is 600 - 0.25 * 600 = 450. Last frame's x
    // was 200.
    finger.tfinger.x = 0.5f;
    backend->HandleEvent(finger);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    backend->HandleEvent(focus);
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::Mouse0));
    // The held mouse button counts as one touch and finger 4 as the other. The first ends like a
    // normal release and the second is cancelled; both stay listed for this one frame.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Cancelled);
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{400, 450})) << "cancelled where it last was";
    engine.RunFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputBackendTest, TheMouseCountsFromTheBottomLeftAndTouchesAsFingerZero)
{
    backend->HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 150));
    engine.RunFrame();
    // 150 from the top of a 600 pixel window is 450 from the bottom.
    EXPECT_EQ(Input::MousePosition(), (Vector2{100, 450}));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 450}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(SdlInputBackendTest, FingersArePlacedOnTheWindowAndNotCountedTwice)
{
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    backend->HandleEvent(finger);
    // SDL's imitation of a mouse for the same finger.
    backend->HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 200, 150, SDL_TOUCH_MOUSEID));
    engine.RunFrame();
    // The mouse event made from the finger adds no second touch and presses no mouse button.
    ASSERT_EQ(Input::TouchCount(), 1);
    // 0.25 * 800 = 200, and 600 - 0.25 * 600 = 450.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 450}));
    EXPECT_FALSE(Input::GetKey(Key::Mouse0));
}

TEST_F(SdlInputBackendTest, ControllerEventsForAnUnknownPadAreIgnored)
{
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
    // No pad with this id was ever announced, so the event must neither press a button nor add a
    // pad.
    button.cbutton.which = 42;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    backend->HandleEvent(button);
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKey(Key::JoystickButton0));
    EXPECT_TRUE(Input::JoystickNames().empty());
}

TEST_F(SdlInputBackendTest, APadPluggedInWhileRunningIsReadUntilUnplugged)
{
    // A virtual joystick takes the place of a real pad: attaching it makes SDL report an added
    // device, which the pump passes on.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    PumpSdlEvents();
    engine.RunFrame();
    ASSERT_EQ(Input::JoystickNames().size(), 1u);

    // Attaching returns a device index, but this lookup needs the instance id. It finds only
    // joysticks that are open, so a result also shows that the backend opened the pad.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    // SDL applies virtual values at its next joystick update, so the pump has to run again before
    // the frame.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    // The ends of SDL's 16-bit range are uneven, -32768 and 32767, yet must read as -1 and 1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    PumpSdlEvents();
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown("joystick 1 button 3"));
    const InputDeviceState& frame = Input::Module().Frame();
    EXPECT_FLOAT_EQ(frame.GamepadAxis(1, 0), -1.0f);
    // Pulling the right trigger shows twice: as 1 on its own axis and as -1 on the axis it shares
    // with the left one.
    EXPECT_FLOAT_EQ(frame.GamepadAxis(1, 9), 1.0f) << "right trigger";
    EXPECT_FLOAT_EQ(frame.GamepadAxis(1, 2), -1.0f) << "both triggers on one axis";
    EXPECT_FLOAT_EQ(frame.GamepadAxis(1, 5), -1.0f) << "the cross read as an axis";

    SDL_JoystickDetachVirtual(index);
    PumpSdlEvents();
    engine.RunFrame();
    EXPECT_TRUE(Input::JoystickNames().empty());
    // The button was never let go, so it has to disappear along with its pad.
    EXPECT_FALSE(Input::GetKey("joystick 1 button 3"));
}

} // namespace
