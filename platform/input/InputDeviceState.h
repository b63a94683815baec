#pragma once

#include "platform/input/GamepadDevice.h"
#include "platform/input/Key.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The raw finger id the mouse presses under, so they go through the same touch tracking.
inline constexpr int64_t MouseFingerId = -1;

enum class RawTouchEvent { Down, Move, Up, Cancel };

struct RawTouch {
    int64_t rawId = 0;
    RawTouchEvent event = RawTouchEvent::Down;
    Vector2 position;
};

// What the backends write between frames: the devices as they are now, plus the touch events and
// mouse movement since the last frame. The input module turns it into the frame's state.
class InputDeviceState {
public:
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Lets go of every key and mouse button, as when the window loses focus and would never
    // hear their releases.
    void ReleaseAllKeys();
    // The pointer in pixels, origin bottom left; while the left button is held it drags finger 0.
    void MoveMouseTo(Vector2 position);
    void ScrollMouse(Vector2 delta) { scrollDelta_ += delta; }
    void TouchEvent(int64_t rawId, RawTouchEvent event, Vector2 position);
    // Cancels every finger still down where it last was, as when the window loses focus and
    // would never hear them lift.
    void CancelAllTouches();
    void SetSensorAcceleration(std::optional<Vector3> acceleration) { sensorAcceleration_ = acceleration; }
    // Text typed since the last frame (UTF-8), as the keyboard layout and input method made it.
    void TypeText(std::string_view utf8) { typedText_ += utf8; }

    // Pads keep their order of arrival; an unplugged pad leaves and the later ones move up.
    GamepadDevice& ConnectGamepad(int64_t deviceId, std::string name);
    void DisconnectGamepad(int64_t deviceId);
    GamepadDevice* FindGamepad(int64_t deviceId);
    void PressGamepadButton(int64_t deviceId, int button);
    void ReleaseGamepadButton(int64_t deviceId, int button);
    void SetGamepadAxis(int64_t deviceId, int axis, float value);

    // A key as content names it; a pad button without a pad number means any pad.
    bool Held(KeyInput key) const;
    bool Pressed(KeyInput key) const;
    bool Released(KeyInput key) const;
    // Pad numbers count from 1; 0 reads the pad that pushes the axis furthest.
    float GamepadAxis(int joystick, int axis) const;

    const ButtonEdges& Keys() const { return keys_; }
    const std::vector<GamepadDevice>& Gamepads() const { return gamepads_; }
    // For editing a copy of the frame's state (what the game is shown), never the devices.
    ButtonEdges& EditKeys() { return keys_; }
    std::vector<GamepadDevice>& EditGamepads() { return gamepads_; }
    Vector2 MousePosition() const { return mousePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    Vector2 ScrollDelta() const { return scrollDelta_; }
    const std::vector<RawTouch>& TouchEvents() const { return touchEvents_; }
    std::optional<Vector3> SensorAcceleration() const { return sensorAcceleration_; }
    const std::string& TypedText() const { return typedText_; }

    // After the module has read a frame: edges, movement and touch events start again.
    void ClearFrameEvents();

private:
    ButtonEdges keys_;
    std::vector<GamepadDevice> gamepads_;
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scrollDelta_;
    std::vector<RawTouch> touchEvents_;
    std::vector<RawTouch> liveFingers_;  // down and not yet lifted, where they last were
    std::optional<Vector3> sensorAcceleration_;
    std::string typedText_;
};
