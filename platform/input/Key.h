#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every key, mouse button and pad button the game can ask about. The pad buttons here mean
// "on any pad"; a button of one pad is a KeyInput with its joystick number.
enum class Key : int {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    CapsLock, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, BackQuote,
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
    JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
    JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
    Count
};

inline constexpr size_t KeyCount = static_cast<size_t>(Key::Count);
inline constexpr int MouseButtonCount = 7;
inline constexpr int GamepadButtonCount = 20;

constexpr Key MouseButtonKey(int button) { return static_cast<Key>(static_cast<int>(Key::Mouse0) + button); }
constexpr Key JoystickButtonKey(int button) { return static_cast<Key>(static_cast<int>(Key::JoystickButton0) + button); }
constexpr bool IsMouseButton(Key key) { return key >= Key::Mouse0 && key <= Key::Mouse6; }
constexpr bool IsJoystickButton(Key key) { return key >= Key::JoystickButton0 && key <= Key::JoystickButton19; }
constexpr int JoystickButtonIndex(Key key) { return static_cast<int>(key) - static_cast<int>(Key::JoystickButton0); }

// A key as content names it: "a", "left shift", "mouse 0", "joystick button 3", "joystick 2 button 3".
// joystick is 0 for "any pad", else the pad's number from 1.
struct KeyInput {
    Key key = Key::None;
    int joystick = 0;

    friend bool operator==(KeyInput, KeyInput) = default;
};

std::optional<KeyInput> ParseKeyName(std::string_view name);
std::string KeyName(Key key);
