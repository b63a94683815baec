/*
 * Turns the raw reports of the backends into device state that can be asked about by key, pad and
 * axis. Presses, movement, text and touches gather here until ClearFrameEvents drops them, while
 * positions, axis values, connected pads and live fingers carry over. The left mouse button shares
 * the touch path, so pressing, dragging and releasing it also write touch events. The key queries
 * share one lookup, which turns to the keyboard and mouse or to the pads by the kind of key.
 */
#include "platform/input/InputDeviceState.h"

#include <algorithm>
#include <cmath>

namespace {

bool LeftButtonHeld(const ButtonEdges& keys) { return keys.held[static_cast<size_t>(Key::Mouse0)]; }

using EdgeSet = std::bitset<KeyCount> ButtonEdges::*;

// The member pointer picks held, pressed or released, so the three queries can't drift apart in
// how they choose a device. A button of pad 2 looks at gamepads_[1]; a pad number beyond the list
// reads false, and so does "any pad" with none connected.
bool Reads(const InputDeviceState& state, KeyInput key, EdgeSet set)
{
    auto index = static_cast<size_t>(key.key);
    if (key.key == Key::None || index >= KeyCount) return false;
    if (!IsJoystickButton(key.key)) return (state.Keys().*set)[index];
    const auto& pads = state.Gamepads();
    if (key.joystick > 0) {
        auto pad = static_cast<size_t>(key.joystick - 1);
        return pad < pads.size() && (pads[pad].buttons.*set)[index];
    }
    return std::any_of(pads.begin(), pads.end(), [&](const GamepadDevice& p) { return (p.buttons.*set)[index]; });
}

} // namespace

void InputDeviceState::PressKey(Key key)
{
    // The left button is finger 0, so every touch control also works with a mouse.
    if (key == Key::Mouse0 && !LeftButtonHeld(keys_)) TouchEvent(MouseFingerId, RawTouchEvent::Down, mousePosition_);
    // Comes after the check above, which has to see the button as it was before this press;
    // otherwise no Down would ever be sent.
    keys_.Press(key);
}

void InputDeviceState::ReleaseKey(Key key)
{
    if (key == Key::Mouse0 && LeftButtonHeld(keys_)) TouchEvent(MouseFingerId, RawTouchEvent::Up, mousePosition_);
    keys_.Release(key);
}

void InputDeviceState::ReleaseAllKeys()
{
    // Starts at 1 to skip Key::None. Going through ReleaseKey rather than clearing the bits also
    // lifts the mouse's finger when the left button was down.
    for (size_t i = 1; i < KeyCount; ++i) {
        if (keys_.held[i]) ReleaseKey(static_cast<Key>(i));
    }
}

void InputDeviceState::MoveMouseTo(Vector2 position)
{
    // Added up, since several moves can arrive in one frame: x going 10, 15, 12 gives +5 and -3,
    // so 2. The old position is needed here and is overwritten next.
    mouseDelta_ += position - mousePosition_;
    mousePosition_ = position;
    if (LeftButtonHeld(keys_)) TouchEvent(MouseFingerId, RawTouchEvent::Move, position);
}

void InputDeviceState::TouchEvent(int64_t rawId, RawTouchEvent event, Vector2 position)
{
    // The event is recorded whether or not the finger is known; the code below just keeps
    // liveFingers_ in step. A Move or Up from an unknown finger adds nothing there, and a second
    // Down for a live one merely updates its position.
    touchEvents_.push_back({rawId, event, position});
    auto live = std::find_if(liveFingers_.begin(), liveFingers_.end(), [rawId](const RawTouch& f) { return f.rawId == rawId; });
    const bool lifted = event == RawTouchEvent::Up || event == RawTouchEvent::Cancel;
    if (live == liveFingers_.end()) {
        if (event == RawTouchEvent::Down) liveFingers_.push_back({rawId, event, position});
    } else if (lifted) {
        liveFingers_.erase(live);
    } else {
        live->position = position;
    }
}

void InputDeviceState::CancelAllTouches()
{
    // A copy, because TouchEvent erases the finger from liveFingers_ on Cancel and would break a
    // loop running over that list.
    const std::vector<RawTouch> live = liveFingers_;
    for (const RawTouch& finger : live) TouchEvent(finger.rawId, RawTouchEvent::Cancel, finger.position);
}

bool InputDeviceState::Held(KeyInput key) const { return Reads(*this, key, &ButtonEdges::held); }
bool InputDeviceState::Pressed(KeyInput key) const { return Reads(*this, key, &ButtonEdges::pressed); }
bool InputDeviceState::Released(KeyInput key) const { return Reads(*this, key, &ButtonEdges::released); }

float InputDeviceState::GamepadAxis(int joystick, int axis) const
{
    if (axis < 0 || axis >= GamepadAxisCount) return 0;
    auto slot = static_cast<size_t>(axis);
    if (joystick > 0) {
        auto pad = static_cast<size_t>(joystick - 1);
        return pad < gamepads_.size() ? gamepads_[pad].axes[slot] : 0.0f;
    }
    // Compares by distance from 0 but keeps the sign, so -0.8 on one pad beats 0.5 on another. On
    // a tie the earlier pad stays.
    float furthest = 0;
    for (const GamepadDevice& pad : gamepads_) {
        if (std::abs(pad.axes[slot]) > std::abs(furthest)) furthest = pad.axes[slot];
    }
    return furthest;
}

GamepadDevice& InputDeviceState::ConnectGamepad(int64_t deviceId, std::string name)
{
    // A device id that is already listed keeps its place, and so its pad number, along with its
    // buttons and axes; just the name changes.
    if (GamepadDevice* known = FindGamepad(deviceId)) {
        known->name = std::move(name);
        return *known;
    }
    // The returned reference holds until the list next changes, as adding or removing a pad can
    // move the others in memory.
    GamepadDevice& pad = gamepads_.emplace_back();
    pad.deviceId = deviceId;
    pad.name = std::move(name);
    return pad;
}

void InputDeviceState::DisconnectGamepad(int64_t deviceId)
{
    std::erase_if(gamepads_, [deviceId](const GamepadDevice& pad) { return pad.deviceId == deviceId; });
}

GamepadDevice* InputDeviceState::FindGamepad(int64_t deviceId)
{
    auto found = std::find_if(gamepads_.begin(), gamepads_.end(),
                              [deviceId](const GamepadDevice& pad) { return pad.deviceId == deviceId; });
    return found == gamepads_.end() ? nullptr : &*found;
}

void InputDeviceState::PressGamepadButton(int64_t deviceId, int button)
{
    GamepadDevice* pad = FindGamepad(deviceId);
    // The range check keeps the key inside the pad buttons: button 20 would land on Key::Count,
    // one past the last bit.
    if (pad && button >= 0 && button < GamepadButtonCount) pad->buttons.Press(JoystickButtonKey(button));
}

void InputDeviceState::ReleaseGamepadButton(int64_t deviceId, int button)
{
    GamepadDevice* pad = FindGamepad(deviceId);
    if (pad && button >= 0 && button < GamepadButtonCount) pad->buttons.Release(JoystickButtonKey(button));
}

void InputDeviceState::SetGamepadAxis(int64_t deviceId, int axis, float value)
{
    GamepadDevice* pad = FindGamepad(deviceId);
    if (pad && axis >= 0 && axis < GamepadAxisCount) pad->axes[static_cast<size_t>(axis)] = value;
}

void InputDeviceState::ClearFrameEvents()
{
    keys_.ClearEdges();
    for (GamepadDevice& pad : gamepads_) pad.buttons.ClearEdges();
    mouseDelta_ = Vector2::zero;
    scrollDelta_ = Vector2::zero;
    touchEvents_.clear();
    typedText_.clear();
}
