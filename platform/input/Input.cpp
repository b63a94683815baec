/*
 * Answers the game's input questions from the current engine's InputModule and keeps no state of
 * its own. Key tests read GameFrame(), while the pointer, scroll, sensor and pad names come from
 * Frame(), so withholding the keys leaves those alone. Key names are parsed on each call and then
 * take the same path as key codes; named buttons and axes are left to the module.
 */
#include "platform/input/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputModule.h"

#include <optional>

namespace {

using KeyTest = bool (InputDeviceState::*)(KeyInput) const;

// The member pointer picks held, pressed or released, so all six key calls share this one lookup.
bool ReadKey(KeyInput key, KeyTest test) { return (Input::Module().GameFrame().*test)(key); }

bool ReadKeyByName(std::string_view name, KeyTest test)
{
    std::optional<KeyInput> key = ParseKeyName(name);
    if (!key) {
        Input::Module().ReportBadKeyName(name);
        return false;
    }
    return ReadKey(*key, test);
}

} // namespace

InputModule& Input::Module() { return Engine::Current().Module<InputModule>(); }

bool Input::GetKey(Key key) { return ReadKey({key, 0}, &InputDeviceState::Held); }
bool Input::GetKeyDown(Key key) { return ReadKey({key, 0}, &InputDeviceState::Pressed); }
bool Input::GetKeyUp(Key key) { return ReadKey({key, 0}, &InputDeviceState::Released); }
bool Input::GetKey(std::string_view name) { return ReadKeyByName(name, &InputDeviceState::Held); }
bool Input::GetKeyDown(std::string_view name) { return ReadKeyByName(name, &InputDeviceState::Pressed); }
bool Input::GetKeyUp(std::string_view name) { return ReadKeyByName(name, &InputDeviceState::Released); }

bool Input::AnyKey()
{
    const InputDeviceState& frame = Module().GameFrame();
    // Pad buttons are kept per pad, apart from the keys, so both places have to be searched.
    if (frame.Keys().held.any()) return true;
    for (const GamepadDevice& pad : frame.Gamepads()) {
        if (pad.buttons.held.any()) return true;
    }
    return false;
}

bool Input::AnyKeyDown()
{
    const InputDeviceState& frame = Module().GameFrame();
    if (frame.Keys().pressed.any()) return true;
    for (const GamepadDevice& pad : frame.Gamepads()) {
        if (pad.buttons.pressed.any()) return true;
    }
    return false;
}

bool Input::GetButton(std::string_view name) { return Module().Button(name); }
bool Input::GetButtonDown(std::string_view name) { return Module().ButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return Module().ButtonUp(name); }
float Input::GetAxis(std::string_view name) { return Module().Axis(name); }
float Input::GetAxisRaw(std::string_view name) { return Module().AxisRaw(name); }

Vector2 Input::MousePosition() { return Module().Frame().MousePosition(); }
Vector2 Input::MouseScrollDelta() { return Module().Frame().ScrollDelta(); }

int Input::TouchCount() { return static_cast<int>(Touches().size()); }

Touch Input::GetTouch(int index)
{
    const auto& touches = Touches();
    // With two touches, 0 and 1 are valid; -1 or 2 logs an error and returns a default Touch
    // instead of reading outside the vector.
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) {
        Log::Error("Input: no touch ", index, " (", touches.size(), " touches)");
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() { return Module().Touches(); }

Vector3 Input::Acceleration()
{
    InputModule& module = Module();
    // A sensor reading wins outright; the bound axes are asked only when there is none.
    if (auto sensor = module.Frame().SensorAcceleration()) return *sensor;
    // An axis the bindings lack gives its value for a device lying flat. If only "Acceleration X"
    // is bound and reads 0.5, the result is (0.5, 0, -1).
    auto bound = [&module](std::string_view name, float otherwise) {
        return module.HasInput(name) ? module.Axis(name) : otherwise;
    };
    return {bound("Acceleration X", 0), bound("Acceleration Y", 0), bound("Acceleration Z", -1)};
}

std::vector<std::string> Input::JoystickNames()
{
    std::vector<std::string> names;
    for (const GamepadDevice& pad : Module().Frame().Gamepads()) names.push_back(pad.name);
    return names;
}

const std::string& Input::InputString() { return Module().TypedText(); }
