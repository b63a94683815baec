#pragma once

#include "platform/input/Key.h"

#include <bitset>

// Presses and releases since the last frame, kept beside the held state so a tap shorter than a
// frame still shows as pressed and released.
struct ButtonEdges {
    std::bitset<KeyCount> held;
    std::bitset<KeyCount> pressed;
    std::bitset<KeyCount> released;

    void Press(Key key);
    void Release(Key key);
    void ClearEdges();
};
