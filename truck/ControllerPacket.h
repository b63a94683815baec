#pragma once

// The state of one pad in one frame, as PadController reads it.
struct ControllerPacket {
    float leftStickX = 0, leftStickY = 0;    // -1..1, 0 inside the dead zone
    float rightStickX = 0, rightStickY = 0;  // -1..1, 0 inside the dead zone
    bool leftAsDown = false, rightAsDown = false;  // sticks pressed in
    bool butX = false, butY = false, butA = false, butB = false;
    bool up = false, down = false, left = false, right = false;
    bool leftTop = false;
    float leftTrigger = 0;
    bool rightTop = false;
    float rightTrigger = 0;
    bool pause = false;

    ControllerPacket Copy() const { return *this; }
};
