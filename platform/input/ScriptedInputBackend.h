#pragma once

#include "platform/input/InputBackend.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Input for tests and headless runs: presses, releases, pad axes, touches and tilt at given
// moments, by unscaled frame-clock time or by frame number. Pads are named by their number from 1;
// pressing or moving a pad that is not there plugs it in first.
//
//   ScriptedInputBackend& script = ...;
//   script.At(0.5).Press("space").Touch(0, TouchPhase::Began, {100, 40});
//   script.AtFrame(10).Release("space").Axis(1, 0, -0.8f);
class ScriptedInputBackend : public InputBackend {
public:
    struct When {
        bool byFrame = false;
        double seconds = 0;
        uint64_t frame = 0;
    };

    class Moment {
    public:
        Moment(ScriptedInputBackend& script, When when) : script_(script), when_(when) {}
        // Keys by content name: "a", "mouse 0", "joystick 2 button 1" (no pad number: pad 1).
        Moment& Press(std::string_view keyName);
        Moment& Release(std::string_view keyName);
        Moment& Press(Key key) { return Press(KeyInput{key, 0}); }
        Moment& Release(Key key) { return Release(KeyInput{key, 0}); }
        Moment& Press(KeyInput key);
        Moment& Release(KeyInput key);
        // Pressed now, released after the given seconds (or frames, for a moment given by frame).
        Moment& Hold(KeyInput key, double length);
        Moment& Axis(int joystick, int axis, float value);
        Moment& ConnectPad(std::string name);
        Moment& DisconnectPad(int joystick);
        Moment& MouseTo(Vector2 position);
        Moment& Scroll(Vector2 delta);
        Moment& Type(std::string utf8);
        // The finger is the script's own number; the game sees the lowest free finger id.
        Moment& Touch(int finger, TouchPhase phase, Vector2 position);
        Moment& Acceleration(Vector3 acceleration);

    private:
        Moment& Add(std::function<void(InputDeviceState&)> action);
        ScriptedInputBackend& script_;
        When when_;
    };

    ScriptedInputBackend() = default;
    // Plays over another backend (the window's keyboard, mouse and pads): both write to the same
    // devices, the other first each frame, so a scripted run in a window still takes the player's
    // own input. A focus loss of the window lets go of every held key, the script's too.
    explicit ScriptedInputBackend(std::unique_ptr<InputBackend> under) : under_(std::move(under)) {}

    Moment At(double seconds) { return Moment(*this, {false, seconds, 0}); }
    Moment AtFrame(uint64_t frame) { return Moment(*this, {true, 0, frame}); }

    // {"events": [{"at": 0.5, "press": "space", "for": 0.2}, {"frame": 3, "axis": {"joystick": 1,
    // "axis": 0, "value": 0.8}}, {"at": 1, "touch": {"finger": 0, "phase": "began", "position": [10, 20]}},
    // {"at": 1, "connect": "Pad name"}, {"at": 2, "disconnect": 1}, {"at": 1, "mouse": [x, y]},
    // {"at": 1, "scroll": [0, 1]}, {"at": 1, "acceleration": [x, y, z]}, {"frame": 4, "release": "space"}]}
    bool Load(const nlohmann::json& script, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    void Attach(InputDeviceState& devices) override;
    void Poll(InputDeviceState& devices, double unscaledTime, uint64_t frame) override;
    // Every event has been played.
    bool Finished() const { return pending_.empty(); }

private:
    struct Scheduled {
        When when;
        std::function<void(InputDeviceState&)> action;
    };

    static bool Due(const When& when, double now, uint64_t frame);
    int64_t PadDevice(InputDeviceState& devices, int joystick);
    bool LoadEvent(const nlohmann::json& event, std::string& error);

    std::unique_ptr<InputBackend> under_;
    std::vector<Scheduled> pending_;
    int64_t nextPadId_ = 1;
};
