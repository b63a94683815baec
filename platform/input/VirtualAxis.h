#pragma once

#include "platform/input/InputAxisEntry.h"
#include "platform/input/InputDeviceState.h"

// The moving value of one bindings entry: keys ramp it by sensitivity and gravity, pad axes pass
// through the dead zone, the mouse gives its movement of the frame.
class VirtualAxis {
public:
    explicit VirtualAxis(InputAxisEntry entry) : entry_(std::move(entry)) {}

    void Update(const InputDeviceState& frame, float deltaSeconds);
    void Reset() { value_ = raw_ = 0; }

    const InputAxisEntry& Entry() const { return entry_; }
    float Value() const { return value_; }
    float RawValue() const { return raw_; }
    bool Held(const InputDeviceState& frame) const;
    bool Pressed(const InputDeviceState& frame) const;
    bool Released(const InputDeviceState& frame) const;

private:
    float ReadRaw(const InputDeviceState& frame) const;
    float ReadKeys(const InputDeviceState& frame) const;
    float ReadMouse(const InputDeviceState& frame) const;
    float ReadJoystick(const InputDeviceState& frame) const;
    float Smooth(float target, float deltaSeconds) const;

    InputAxisEntry entry_;
    float value_ = 0;
    float raw_ = 0;
};
