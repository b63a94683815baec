#pragma once

#include "platform/input/Key.h"

#include <string>

enum class InputAxisType { KeyOrMouseButton, MouseMovement, JoystickAxis };

// One entry of the bindings file. Several entries may share a name (keys and a pad stick for
// "Horizontal"); the game reads the one pushed furthest, and a named button is held when any of
// the entries' buttons is.
struct InputAxisEntry {
    std::string name;
    KeyInput negative;
    KeyInput positive;
    KeyInput altNegative;
    KeyInput altPositive;
    // Units per second the value falls back to 0 with no key held, and rises toward a held key;
    // 0 means at once.
    float gravity = 3;
    float sensitivity = 3;
    // Pad values smaller than this read 0; the rest of the range is stretched back to 0..1.
    float dead = 0.001f;
    // A key pressed against the current value starts from 0 instead of sliding through it.
    bool snap = false;
    bool invert = false;
    InputAxisType type = InputAxisType::KeyOrMouseButton;
    // Pad axes count from 0 ("X axis" is 0, "3rd axis" is 2); mouse: 0 x, 1 y, 2 wheel.
    int axis = 0;
    // 0 for any pad, else the pad's number from 1.
    int joystick = 0;
};
