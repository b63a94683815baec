/*
 * Translates between keys and the names that content uses for them. Parsing lowers the case, then
 * tries the table of fixed names, the names built from a pattern and last the pad buttons, and
 * gives nothing when none fits. KeyName goes the other way with the same table and patterns. Both
 * lean on the order of the Key enum, where letters, digits, function keys and buttons stand in
 * unbroken runs.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

// Keys whose names are not built from a pattern (letters, digits, keypad digits, function keys,
// mouse and pad buttons are).
constexpr std::array<std::pair<Key, std::string_view>, 46> namedKeys{{
    {Key::KeypadPeriod, "[.]"}, {Key::KeypadDivide, "[/]"}, {Key::KeypadMultiply, "[*]"},
    {Key::KeypadMinus, "[-]"}, {Key::KeypadPlus, "[+]"}, {Key::KeypadEnter, "enter"},
    {Key::UpArrow, "up"}, {Key::DownArrow, "down"}, {Key::LeftArrow, "left"}, {Key::RightArrow, "right"},
    {Key::Space, "space"}, {Key::Return, "return"}, {Key::Escape, "escape"}, {Key::Backspace, "backspace"},
    {Key::Tab, "tab"}, {Key::Delete, "delete"}, {Key::Insert, "insert"}, {Key::Home, "home"},
    {Key::End, "end"}, {Key::PageUp, "page up"}, {Key::PageDown, "page down"},
    {Key::LeftShift, "left shift"}, {Key::RightShift, "right shift"}, {Key::LeftControl, "left ctrl"},
    {Key::RightControl, "right ctrl"}, {Key::LeftAlt, "left alt"}, {Key::RightAlt, "right alt"},
    {Key::CapsLock, "caps lock"}, {Key::Minus, "-"}, {Key::Equals, "="}, {Key::LeftBracket, "["},
    {Key::RightBracket, "]"}, {Key::Backslash, "\\"}, {Key::Semicolon, ";"}, {Key::Quote, "'"},
    {Key::Comma, ","}, {Key::Period, "."}, {Key::Slash, "/"}, {Key::BackQuote, "`"},
    // Spellings people type in bindings files.
    {Key::Return, "enter key"}, {Key::Escape, "esc"}, {Key::LeftControl, "left control"},
    {Key::RightControl, "right control"}, {Key::UpArrow, "up arrow"}, {Key::DownArrow, "down arrow"},
    {Key::LeftArrow, "left arrow"},
}};

// Holds only inside a run of neighbouring enum values: Offset(Key::A, 2) is Key::C. Callers check
// the range first, so a key inserted into the middle of a run would shift the names after it.
Key Offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so "3x", an empty text, a negative number and one too
    // large for int all give nothing.
    if (status != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<Key> ParsePatternKey(std::string_view name)
{
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Offset(Key::A, name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(Key::Alpha0, name[0] - '0');
    if (name.size() == 3 && name[0] == '[' && name[2] == ']' && name[1] >= '0' && name[1] <= '9')
        return Offset(Key::Keypad0, name[1] - '0');
    // A lone "f" was taken as a letter above. "f12" gives 12 and so F1 + 11, while "f0" and "f13"
    // fall through to no key.
    if (name.size() >= 2 && name[0] == 'f') {
        if (auto number = ParseNumber(name.substr(1)); number && *number >= 1 && *number <= 12)
            return Offset(Key::F1, *number - 1);
    }
    if (name.starts_with("mouse ")) {
        if (auto number = ParseNumber(name.substr(6)); number && *number < MouseButtonCount)
            return MouseButtonKey(*number);
    }
    return std::nullopt;
}

// "joystick button 3" or "joystick 2 button 3".
std::optional<KeyInput> ParseJoystickButton(std::string_view name)
{
    constexpr std::string_view prefix = "joystick ";
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    int joystick = 0;
    if (!name.starts_with("button ")) {
        size_t space = name.find(' ');
        // With no space the number is parsed from the whole rest, and the npos test below then
        // refuses it before space + 1 could wrap round to 0. "2 button 3" has its space at 1,
        // giving pad 2 and leaving "button 3".
        auto number = ParseNumber(name.substr(0, space));
        // Pad 0 is refused, as 0 stands for any pad inside KeyInput and is written by leaving the
        // number out.
        if (space == std::string_view::npos || !number || *number < 1) return std::nullopt;
        joystick = *number;
        name.remove_prefix(space + 1);
        if (!name.starts_with("button ")) return std::nullopt;
    }
    auto button = ParseNumber(name.substr(7));
    if (!button || *button >= GamepadButtonCount) return std::nullopt;
    return KeyInput{JoystickButtonKey(*button), joystick};
}

} // namespace

std::optional<KeyInput> ParseKeyName(std::string_view name)
{
    std::string lower(name);
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // of non-ASCII text can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Plain "enter" is the keypad's key in this table; the main one is "return" or "enter key".
    for (const auto& [key, keyName] : namedKeys) {
        if (keyName == lower) return KeyInput{key, 0};
    }
    if (auto key = ParsePatternKey(lower)) return KeyInput{*key, 0};
    return ParseJoystickButton(lower);
}

std::string KeyName(Key key)
{
    auto index = [key](Key first) { return static_cast<int>(key) - static_cast<int>(first); };
    if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('a' + index(Key::A)));
    if (key >= Key::Alpha0 && key <= Key::Alpha9) return std::string(1, static_cast<char>('0' + index(Key::Alpha0)));
    if (key >= Key::Keypad0 && key <= Key::Keypad9) return "[" + std::to_string(index(Key::Keypad0)) + "]";
    if (key >= Key::F1 && key <= Key::F12) return "f" + std::to_string(index(Key::F1) + 1);
    if (IsMouseButton(key)) return "mouse " + std::to_string(index(Key::Mouse0));
    // A Key carries no pad number, so a button that was read from "joystick 2 button 3" comes back
    // as "joystick button 3".
    if (IsJoystickButton(key)) return "joystick button " + std::to_string(JoystickButtonIndex(key));
    // The first row for a key wins, so Return gives "return" and not "enter key". Extra spellings
    // have to stay below the main ones.
    for (const auto& [named, keyName] : namedKeys) {
        if (named == key) return std::string(keyName);
    }
    // Reached for Key::None and Key::Count. ParseKeyName does not read "none" back as a key.
    return "none";
}
