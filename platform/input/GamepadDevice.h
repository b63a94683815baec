#pragma once

#include "platform/input/ButtonEdges.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int GamepadAxisCount = 28;

// A connected pad: its buttons by number (the JoystickButton keys) and its axes by number.
struct GamepadDevice {
    int64_t deviceId = 0;  // the backend's handle, to find the pad again when it is unplugged
    std::string name;
    ButtonEdges buttons;   // only the JoystickButton keys are used
    std::array<float, GamepadAxisCount> axes{};
};
