/*
 * Turns one bindings entry into a value for each frame. Update picks the reader for the entry's
 * type, applies the inversion and stores the result in raw_; keys then ease value_ towards it,
 * while mouse and pad values are taken over as they are. Easing starts from the value_ the
 * previous Update left, so a second call in one frame would move a key axis twice.
 */
#include "platform/input/VirtualAxis.h"

#include "platform/math/MathUtil.h"

#include <cmath>

namespace {

float MoveTowards(float current, float target, float maxStep)
{
    // Landing on the target when it is within one step keeps the value from swinging around it.
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

} // namespace

void VirtualAxis::Update(const InputDeviceState& frame, float deltaSeconds)
{
    raw_ = ReadRaw(frame);
    value_ = entry_.type == InputAxisType::KeyOrMouseButton ? Smooth(raw_, deltaSeconds) : raw_;
}

bool VirtualAxis::Held(const InputDeviceState& frame) const
{
    return frame.Held(entry_.positive) || frame.Held(entry_.altPositive) || frame.Held(entry_.negative) ||
           frame.Held(entry_.altNegative);
}

bool VirtualAxis::Pressed(const InputDeviceState& frame) const
{
    return frame.Pressed(entry_.positive) || frame.Pressed(entry_.altPositive) || frame.Pressed(entry_.negative) ||
           frame.Pressed(entry_.altNegative);
}

bool VirtualAxis::Released(const InputDeviceState& frame) const
{
    return frame.Released(entry_.positive) || frame.Released(entry_.altPositive) ||
           frame.Released(entry_.negative) || frame.Released(entry_.altNegative);
}

float VirtualAxis::ReadRaw(const InputDeviceState& frame) const
{
    float value = 0;
    switch (entry_.type) {
    case InputAxisType::KeyOrMouseButton: value = ReadKeys(frame); break;
    case InputAxisType::MouseMovement: value = ReadMouse(frame); break;
    case InputAxisType::JoystickAxis: value = ReadJoystick(frame); break;
    }
    return entry_.invert ? -value : value;
}

float VirtualAxis::ReadKeys(const InputDeviceState& frame) const
{
    float positive = frame.Held(entry_.positive) || frame.Held(entry_.altPositive) ? 1.0f : 0.0f;
    float negative = frame.Held(entry_.negative) || frame.Held(entry_.altNegative) ? 1.0f : 0.0f;
    return positive - negative;
}

float VirtualAxis::ReadMouse(const InputDeviceState& frame) const
{
    float movement = 0;
    // Any other axis number reads as no movement.
    if (entry_.axis == 0) movement = frame.MouseDelta().x;
    else if (entry_.axis == 1) movement = frame.MouseDelta().y;
    else if (entry_.axis == 2) movement = frame.ScrollDelta().y;
    return movement * entry_.sensitivity;
}

float VirtualAxis::ReadJoystick(const InputDeviceState& frame) const
{
    float value = frame.GamepadAxis(entry_.joystick, entry_.axis);
    float magnitude = std::abs(value);
    if (magnitude < entry_.dead) return 0;
    // Stretch what lies outside the dead zone back over the whole range, so the stick still
    // reaches full deflection.
    float stretched = entry_.dead < 1 ? (magnitude - entry_.dead) / (1 - entry_.dead) : 0.0f;
    // With dead at 0.2, a deflection of 0.6 stretches to 0.4 / 0.8 = 0.5. Sensitivity comes after
    // the clamp, so above 1 it can carry the result past full deflection.
    return Math::Sign(value) * Math::Clamp01(stretched) * entry_.sensitivity;
}

// Sensitivity is the speed towards a held direction and gravity the speed back to rest, in units
// per second: 3 over 0.1 s moves 0.3.
float VirtualAxis::Smooth(float target, float deltaSeconds) const
{
    float current = value_;
    float rate = entry_.gravity;
    if (target != 0) {
        // Reversing from 0.8 to -1 then starts at 0 instead of unwinding first.
        if (entry_.snap && current * target < 0) current = 0;
        rate = entry_.sensitivity;
    }
    // Without a positive rate the value could never arrive, so it jumps.
    if (rate <= 0) return target;
    return MoveTowards(current, target, rate * deltaSeconds);
}
