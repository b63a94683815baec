#pragma once

#include <cstdint>

class InputDeviceState;

// Where input comes from: the window's events, a script, or nothing at all (plain headless runs).
// A backend writes what it sees into the devices; the module reads them once a frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once, when the module takes the backend; devices outlive the backend.
    virtual void Attach(InputDeviceState& /*devices*/) {}
    // Called once a frame, just before the module reads the devices.
    virtual void Poll(InputDeviceState& devices, double unscaledTime, uint64_t frame) = 0;
};
