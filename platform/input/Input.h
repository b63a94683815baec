#pragma once

#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

class InputModule;

// The game's view of the input of the current frame, on the current engine. While a text entry
// owns the keyboard (InputModule::SetKeysWithheld) keys, named buttons and axes read released and 0;
// touches, the mouse pointer and typed text are not withheld.
class Input {
public:
    // Held now, pressed this frame, released this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // By content name ("escape", "mouse 0", "joystick 2 button 3"); a name that is no key reads
    // false and is logged once.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Named buttons and axes of the bindings file.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // Pixels, origin bottom left.
    static Vector2 MousePosition();
    static Vector2 MouseScrollDelta();

    // Fingers on the screen; the left mouse button is finger 0.
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // The device's acceleration in g; lying flat, screen up, it reads (0, 0, -1). Without a
    // sensor it comes from the axes "Acceleration X", "Acceleration Y" and "Acceleration Z" when
    // the bindings have them, so tilt steering can be played with keys or a stick.
    static Vector3 Acceleration();

    // The names of the pads connected now, in the order they came.
    static std::vector<std::string> JoystickNames();
    // The text typed this frame (UTF-8).
    static const std::string& InputString();

    static InputModule& Module();
};
