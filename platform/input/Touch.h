#pragma once

#include "platform/math/Vector2.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen as the game sees it this frame. Positions are in pixels with the
// origin at the bottom left; delta is the movement since the previous frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;  // seconds since the touch last changed
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};
