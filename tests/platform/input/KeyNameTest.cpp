/*
 * Checks the link between key names as text and Key values in both directions. ParseKeyName is
 * tried on good and bad names, then the name KeyName gives for each key is fed back through it, so
 * a key added without a readable name fails here.
 */
#include "platform/input/Key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct NameCase {
    std::string name;
    // Empty when the name must be refused.
    std::optional<KeyInput> expected;
};

TEST(KeyNameTest, ContentNamesReadAsKeys)
{
    // Pads count from 1. "joystick button 19" leaves the pad at 0, meaning any pad, which is why
    // "joystick 0 button 1" is refused.
    const NameCase cases[] = {
        {"a", KeyInput{Key::A}},
        {"Z", KeyInput{Key::Z}},
        {"7", KeyInput{Key::Alpha7}},
        {"[3]", KeyInput{Key::Keypad3}},
        {"[+]", KeyInput{Key::KeypadPlus}},
        {"left shift", KeyInput{Key::LeftShift}},
        {"Escape", KeyInput{Key::Escape}},
        {"page down", KeyInput{Key::PageDown}},
        {"f12", KeyInput{Key::F12}},
        {"mouse 0", KeyInput{Key::Mouse0}},
        {"mouse 6", KeyInput{Key::Mouse6}},
        {"joystick button 19", KeyInput{Key::JoystickButton19, 0}},
        {"joystick 2 button 7", KeyInput{Key::JoystickButton7, 2}},
        {"joystick 11 button 0", KeyInput{Key::JoystickButton0, 11}},
        {"", std::nullopt},
        {"f13", std::nullopt},
        {"mouse 7", std::nullopt},
        {"joystick button 20", std::nullopt},
        {"joystick 0 button 1", std::nullopt},
        {"joystick 1 buton 1", std::nullopt},
        {"left shfit", std::nullopt},
    };
    for (const NameCase& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.expected) << "'" << c.name << "'";
}

TEST(KeyNameTest, EveryKeyNameReadsBackAsItsKey)
{
    // Value 0 is skipped, and Count only marks the end.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key key = static_cast<Key>(i);
        std::optional<KeyInput> parsed = ParseKeyName(KeyName(key));
        ASSERT_TRUE(parsed) << KeyName(key);
        EXPECT_EQ(parsed->key, key) << KeyName(key);
    }
}

} // namespace
