/*
 * Turns SDL key codes, mouse buttons, pad buttons and pad axes into the engine's own keys and
 * numbers. The functions hold no state and don't call one another, but the pad numbers they give
 * are also relied on by the SDL backend. Input with no counterpart comes back as Key::None for the
 * keyboard and, for the rest, as an empty optional, which the backend drops.
 */
#include "platform/input/SdlDeviceMap.h"

#include <array>
#include <utility>

namespace {

// Steps on from the first key of a run, so it holds only while Key keeps A to Z, Alpha0 to Alpha9
// and Keypad1 to Keypad9 consecutive. SDLK_c lies 2 past SDLK_a and so gives Key::A plus 2.
Key Offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

// KeyFromSdl searches this from front to back. The size is spelled out: one more pair needs a
// higher count to compile, and too high a count leaves zeroed pairs at the end that would match
// key code 0.
constexpr std::array<std::pair<SDL_Keycode, Key>, 50> namedKeys{{
    {SDLK_KP_PERIOD, Key::KeypadPeriod}, {SDLK_KP_DIVIDE, Key::KeypadDivide}, {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_MINUS, Key::KeypadMinus}, {SDLK_KP_PLUS, Key::KeypadPlus}, {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_UP, Key::UpArrow}, {SDLK_DOWN, Key::DownArrow}, {SDLK_LEFT, Key::LeftArrow}, {SDLK_RIGHT, Key::RightArrow},
    {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Return}, {SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab}, {SDLK_DELETE, Key::Delete}, {SDLK_INSERT, Key::Insert}, {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End}, {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_F1, Key::F1}, {SDLK_F2, Key::F2}, {SDLK_F3, Key::F3}, {SDLK_F4, Key::F4}, {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6}, {SDLK_F7, Key::F7}, {SDLK_F8, Key::F8}, {SDLK_F9, Key::F9}, {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11}, {SDLK_F12, Key::F12},
    {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RSHIFT, Key::RightShift}, {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl}, {SDLK_LALT, Key::LeftAlt}, {SDLK_RALT, Key::RightAlt},
    {SDLK_CAPSLOCK, Key::CapsLock}, {SDLK_MINUS, Key::Minus}, {SDLK_EQUALS, Key::Equals},
    {SDLK_LEFTBRACKET, Key::LeftBracket}, {SDLK_RIGHTBRACKET, Key::RightBracket}, {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon}, {SDLK_QUOTE, Key::Quote}, {SDLK_COMMA, Key::Comma}, {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
}};

} // namespace

Key KeyFromSdl(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return Offset(Key::A, key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return Offset(Key::Alpha0, key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Offset(Key::Keypad1, key - SDLK_KP_1);
    // SDL puts keypad 0 after keypad 9, so it can't join the range above.
    if (key == SDLK_KP_0) return Key::Keypad0;
    if (key == SDLK_BACKQUOTE) return Key::BackQuote;
    for (const auto& [sdl, ours] : namedKeys) {
        if (sdl == key) return ours;
    }
    return Key::None;
}

std::optional<Key> MouseKeyFromSdl(Uint8 button)
{
    // SDL numbers the middle button 2 and the right one 3, while here right is Mouse1 and middle
    // is Mouse2, so plain subtraction wouldn't do.
    switch (button) {
    case SDL_BUTTON_LEFT: return Key::Mouse0;
    case SDL_BUTTON_RIGHT: return Key::Mouse1;
    case SDL_BUTTON_MIDDLE: return Key::Mouse2;
    case SDL_BUTTON_X1: return Key::Mouse3;
    case SDL_BUTTON_X2: return Key::Mouse4;
    default: return std::nullopt;
    }
}

std::optional<int> PadButtonFromSdl(SDL_GameControllerButton button)
{
    // SdlInputBackend::HandleControllerButton reads 11 to 14 back to build the cross axes, so both
    // places must agree on them.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 14;
    default: return std::nullopt;
    }
}

std::optional<int> PadAxisFromSdl(SDL_GameControllerAxis axis)
{
    // Axis 2 is left out because the backend works it out from both triggers, as it does 5 and 6
    // from the cross buttons. A raw axis given one of those numbers would overwrite the derived
    // value.
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 3;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadLeftTriggerAxis;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadRightTriggerAxis;
    default: return std::nullopt;
    }
}
