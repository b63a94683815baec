/*
 * Plays input from a schedule, built in code by chaining calls on a Moment or read from a JSON
 * script. Either way an action is queued with its time, in seconds or as a frame number, and runs
 * against the devices in the first Poll that finds it due, after which it is dropped. Another
 * backend can sit underneath and is polled first, so the script acts on top of it. Pad numbers are
 * resolved when an action plays; presses, releases and axis moves connect the pads they lack.
 * Errors in a script travel up as text, gaining their place on the way.
 */
#include "platform/input/ScriptedInputBackend.h"

#include "platform/engine/Log.h"
#include "platform/input/InputDeviceState.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

using Json = nlohmann::json;

// For names given in code, where there is no error text to return: the mistake goes to the log and
// the caller schedules nothing.
std::optional<KeyInput> KeyOrLog(std::string_view name)
{
    auto key = ParseKeyName(name);
    if (!key) Log::Error("Input script: '", name, "' names no key");
    return key;
}

// Writes to out only once the whole value has passed, so a failed read leaves the caller's vector
// as it was.
bool ReadVector2(const Json& value, Vector2& out)
{
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool ReadVector3(const Json& value, Vector3& out)
{
    if (!value.is_array() || value.size() != 3) return false;
    for (const Json& item : value) {
        if (!item.is_number()) return false;
    }
    out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    return true;
}

// The spelling must match exactly, in lower case. Anything else, a missing phase included, gives
// nothing, and ReadTouch turns that into its error.
std::optional<TouchPhase> ReadPhase(const Json& value)
{
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "began") return TouchPhase::Began;
    if (text == "moved") return TouchPhase::Moved;
    if (text == "stationary") return TouchPhase::Stationary;
    if (text == "ended") return TouchPhase::Ended;
    if (text == "cancelled") return TouchPhase::Cancelled;
    return std::nullopt;
}

using Moment = ScriptedInputBackend::Moment;
using ActionReader = bool (*)(Moment&, const Json& event, const Json& value, std::string& error);

// Stays silent about a bad name, unlike KeyOrLog, since the readers report it through the error
// text together with the event's index.
std::optional<KeyInput> ReadKeyName(const Json& value)
{
    return value.is_string() ? ParseKeyName(value.get_ref<const std::string&>()) : std::nullopt;
}

bool ReadPress(Moment& moment, const Json& event, const Json& value, std::string& error)
{
    std::optional<KeyInput> key = ReadKeyName(value);
    // The comma sets the error and then returns false; the readers below use the same form. The
    // text has no subject because LoadEvent puts the field's name before it.
    if (!key) return error = "names no key", false;
    // The length is a field beside "press", not inside it, which is why the readers are handed the
    // whole event. Without it the key stays down until a later release.
    auto length = event.find("for");
    if (length == event.end()) return moment.Press(*key), true;
    // Zero is refused along with negative lengths. Whether the number means seconds or frames is
    // settled in Hold by how the event gives its time.
    if (!length->is_number() || length->get<double>() <= 0) return error = "has a 'for' that is no length above 0", false;
    moment.Hold(*key, length->get<double>());
    return true;
}

bool ReadRelease(Moment& moment, const Json&, const Json& value, std::string& error)
{
    std::optional<KeyInput> key = ReadKeyName(value);
    if (!key) return error = "names no key", false;
    moment.Release(*key);
    return true;
}

bool ReadAxis(Moment& moment, const Json&, const Json& value, std::string& error)
{
    // A missing field comes back as a null value, which fails the same type test as a wrong one.
    // The object test has to stand first, because value() throws on anything but an object.
    if (!value.is_object() || !value.value("joystick", Json()).is_number_integer() ||
        !value.value("axis", Json()).is_number_integer() || !value.value("value", Json()).is_number())
        return error = "expected {\"joystick\", \"axis\", \"value\"}", false;
    // Ranges are not checked here. A joystick below 1 is played as pad 1, and SetGamepadAxis
    // ignores an axis outside its range.
    moment.Axis(value["joystick"].get<int>(), value["axis"].get<int>(), value["value"].get<float>());
    return true;
}

bool ReadConnect(Moment& moment, const Json&, const Json& value, std::string& error)
{
    if (!value.is_string()) return error = "expected a pad name", false;
    moment.ConnectPad(value.get<std::string>());
    return true;
}

bool ReadDisconnect(Moment& moment, const Json&, const Json& value, std::string& error)
{
    if (!value.is_number_integer() || value.get<int>() < 1) return error = "expected a pad number from 1", false;
    moment.DisconnectPad(value.get<int>());
    return true;
}

bool ReadMouse(Moment& moment, const Json&, const Json& value, std::string& error)
{
    Vector2 position;
    if (!ReadVector2(value, position)) return error = "expected [x, y]", false;
    moment.MouseTo(position);
    return true;
}

bool ReadScroll(Moment& moment, const Json&, const Json& value, std::string& error)
{
    Vector2 delta;
    if (!ReadVector2(value, delta)) return error = "expected [x, y]", false;
    moment.Scroll(delta);
    return true;
}

bool ReadType(Moment& moment, const Json&, const Json& value, std::string& error)
{
    if (!value.is_string()) return error = "expected a text", false;
    moment.Type(value.get<std::string>());
    return true;
}

bool ReadTouch(Moment& moment, const Json&, const Json& value, std::string& error)
{
    Vector2 position;
    // A phase is found only in an object, so the value() calls in the next test run only when they
    // can't throw; !phase has to stay the first condition there.
    std::optional<TouchPhase> phase = value.is_object() ? ReadPhase(value.value("phase", Json())) : std::nullopt;
    if (!phase || !value.value("finger", Json()).is_number_integer() || !ReadVector2(value.value("position", Json()), position))
        return error = "expected {\"finger\", \"phase\", \"position\": [x, y]}", false;
    moment.Touch(value["finger"].get<int>(), *phase, position);
    return true;
}

bool ReadAcceleration(Moment& moment, const Json&, const Json& value, std::string& error)
{
    Vector3 acceleration;
    if (!ReadVector3(value, acceleration)) return error = "expected [x, y, z]", false;
    moment.Acceleration(acceleration);
    return true;
}

// Maps a script field to the reader that checks its value and schedules the action. A new field
// needs a row here and a larger array size; a size above the number of rows would leave rows with
// a null reader.
const std::array<std::pair<std::string_view, ActionReader>, 10> actionReaders{{
    {"press", ReadPress}, {"release", ReadRelease}, {"axis", ReadAxis}, {"connect", ReadConnect},
    {"disconnect", ReadDisconnect}, {"mouse", ReadMouse}, {"scroll", ReadScroll}, {"touch", ReadTouch},
    {"acceleration", ReadAcceleration}, {"type", ReadType},
}};

} // namespace

// ---- Moment ----

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Add(std::function<void(InputDeviceState&)> action)
{
    // Queued, not run. Actions due in the same Poll play in the order they were added, so the
    // order of chained calls counts.
    script_.pending_.push_back({when_, std::move(action)});
    return *this;
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Press(std::string_view keyName)
{
    // A bad name is logged and skipped, and the chain goes on with the calls that follow.
    if (auto key = KeyOrLog(keyName)) Press(*key);
    return *this;
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Release(std::string_view keyName)
{
    if (auto key = KeyOrLog(keyName)) Release(*key);
    return *this;
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Press(KeyInput key)
{
    // The action captures the backend and not this Moment, which is often a temporary that is gone
    // by the time the action plays. The backend must therefore stay at its address while actions
    // are pending.
    ScriptedInputBackend* script = &script_;
    return Add([script, key](InputDeviceState& devices) {
        if (!IsJoystickButton(key.key)) return devices.PressKey(key.key);
        // "Any pad" can't be pressed as such, so joystick 0 becomes pad 1. PadDevice runs when the
        // action plays and sees the pads connected at that time.
        devices.PressGamepadButton(script->PadDevice(devices, std::max(key.joystick, 1)), JoystickButtonIndex(key.key));
    });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Release(KeyInput key)
{
    ScriptedInputBackend* script = &script_;
    return Add([script, key](InputDeviceState& devices) {
        if (!IsJoystickButton(key.key)) return devices.ReleaseKey(key.key);
        // Has to choose the pad just as Press does, with 0 as pad 1, or a release would miss the
        // button that was pressed.
        devices.ReleaseGamepadButton(script->PadDevice(devices, std::max(key.joystick, 1)), JoystickButtonIndex(key.key));
    });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Hold(KeyInput key, double length)
{
    Press(key);
    When release = when_;
    // The length is in the unit of the start time. Frames are cut to whole ones but are at least
    // 1, so that the press is seen before its release: from frame 10 a length of 2.7 releases at
    // 12, and 0.5 at 11.
    if (release.byFrame) release.frame += static_cast<uint64_t>(std::max(length, 1.0));
    else release.seconds += length;
    // The release gets a Moment of its own. This one keeps its time, so calls chained after Hold
    // still happen together with the press.
    Moment(script_, release).Release(key);
    return *this;
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Axis(int joystick, int axis, float value)
{
    ScriptedInputBackend* script = &script_;
    return Add([script, joystick, axis, value](InputDeviceState& devices) {
        devices.SetGamepadAxis(script->PadDevice(devices, std::max(joystick, 1)), axis, value);
    });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::ConnectPad(std::string name)
{
    ScriptedInputBackend* script = &script_;
    // The id is drawn when the action plays, from the counter that PadDevice uses too, so the
    // script does not hand out the same id twice.
    return Add([script, name](InputDeviceState& devices) { devices.ConnectGamepad(script->nextPadId_++, name); });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::DisconnectPad(int joystick)
{
    return Add([joystick](InputDeviceState& devices) {
        auto index = static_cast<size_t>(joystick - 1);
        // Joystick 0 would wrap to a huge index, hence the test for 1 and up. A pad that isn't
        // there is ignored and not connected first, as a press would do.
        if (joystick >= 1 && index < devices.Gamepads().size()) devices.DisconnectGamepad(devices.Gamepads()[index].deviceId);
    });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::MouseTo(Vector2 position)
{
    // Goes through the normal mouse path, so with the left button held by an earlier press this
    // also drags the mouse's finger.
    return Add([position](InputDeviceState& devices) { devices.MoveMouseTo(position); });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Scroll(Vector2 delta)
{
    return Add([delta](InputDeviceState& devices) { devices.ScrollMouse(delta); });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Type(std::string utf8)
{
    return Add([text = std::move(utf8)](InputDeviceState& devices) { devices.TypeText(text); });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Touch(int finger, TouchPhase phase, Vector2 position)
{
    if (phase == TouchPhase::Stationary) return *this; // a finger that stays needs no event
    RawTouchEvent event = phase == TouchPhase::Began     ? RawTouchEvent::Down
                          : phase == TouchPhase::Moved   ? RawTouchEvent::Move
                          : phase == TouchPhase::Ended   ? RawTouchEvent::Up
                                                         : RawTouchEvent::Cancel;
    // The script's finger number is used as the raw id, where -1 is the finger that the mouse
    // presses under.
    return Add([finger, event, position](InputDeviceState& devices) { devices.TouchEvent(finger, event, position); });
}

ScriptedInputBackend::Moment& ScriptedInputBackend::Moment::Acceleration(Vector3 acceleration)
{
    return Add([acceleration](InputDeviceState& devices) { devices.SetSensorAcceleration(acceleration); });
}

// ---- Playing ----

void ScriptedInputBackend::Attach(InputDeviceState& devices)
{
    if (under_) under_->Attach(devices);
}

void ScriptedInputBackend::Poll(InputDeviceState& devices, double unscaledTime, uint64_t frame)
{
    // Polled before the script, so where both set the same thing in a frame, such as an axis or
    // the mouse position, the script's value stands.
    if (under_) under_->Poll(devices, unscaledTime, frame);
    // Plays in the order of adding, not of time: if one long frame makes both due, an action for
    // 2.0 s that was added before one for 1.0 s runs first.
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (Due(pending_[i].when, unscaledTime, frame)) pending_[i].action(devices);
    }
    // Removed after the loop with the same time and frame, so the test picks the actions that have
    // just played and they don't play again.
    std::erase_if(pending_, [&](const Scheduled& s) { return Due(s.when, unscaledTime, frame); });
}

// Both units compare with "at or after", so an action whose exact frame or time was skipped still
// plays late. With the margin, one set for 0.5 s is due at 0.4999995 s.
bool ScriptedInputBackend::Due(const When& when, double now, uint64_t frame)
{
    // Times are written by hand in decimal; a frame that lands a hair short still counts.
    return when.byFrame ? frame >= when.frame : now + 1e-6 >= when.seconds;
}

// Finds the device behind a pad number, connecting pads until there are enough: asking for pad 3
// with one connected adds "Scripted Pad 2" and "Scripted Pad 3". The number must be at least 1,
// which the callers see to with std::max.
int64_t ScriptedInputBackend::PadDevice(InputDeviceState& devices, int joystick)
{
    while (devices.Gamepads().size() < static_cast<size_t>(joystick)) {
        devices.ConnectGamepad(nextPadId_++, "Scripted Pad " + std::to_string(devices.Gamepads().size() + 1));
    }
    return devices.Gamepads()[static_cast<size_t>(joystick - 1)].deviceId;
}

// ---- Script files ----

bool ScriptedInputBackend::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) return error = path + ": can't be opened", false;
    // The false turns exceptions off, so broken JSON comes back as a discarded value that is
    // tested below.
    Json script = Json::parse(file, nullptr, false);
    if (script.is_discarded()) return error = path + ": is not valid JSON", false;
    // Each level puts its place in front, so a message reads like "<path>: events[2] field 'press'
    // names no key".
    if (!Load(script, error)) return error = path + ": " + error, false;
    return true;
}

bool ScriptedInputBackend::Load(const Json& script, std::string& error)
{
    auto events = script.is_object() ? script.find("events") : script.end();
    // The object test comes first because the iterator is of use only for an object; the array
    // test comes last because it reads through that iterator.
    if (!script.is_object() || events == script.end() || !events->is_array())
        return error = "expected {\"events\": [...]}", false;
    for (size_t i = 0; i < events->size(); ++i) {
        if (!LoadEvent((*events)[i], error)) return error = "events[" + std::to_string(i) + "] " + error, false;
    }
    return true;
}

bool ScriptedInputBackend::LoadEvent(const Json& event, std::string& error)
{
    if (!event.is_object()) return error = "expected an object", false;
    When when;
    // "at" wins when both times are given. A negative "at" or one that is no number falls through
    // to "frame", which takes whole numbers from 0.
    if (auto at = event.find("at"); at != event.end() && at->is_number() && at->get<double>() >= 0) {
        when.seconds = at->get<double>();
    } else if (auto frame = event.find("frame"); frame != event.end() && frame->is_number_unsigned()) {
        when.byFrame = true;
        when.frame = frame->get<uint64_t>();
    } else {
        return error = "needs \"at\" (seconds) or \"frame\" (a frame number)", false;
    }
    // One Moment serves all fields of the event, so they share its time.
    Moment moment(*this, when);
    // nlohmann::json keeps object fields sorted by name, so this is alphabetical order and not
    // that of the file: "mouse" is scheduled before "press" however they are written, and the
    // press lands at the new position.
    for (const auto& [key, value] : event.items()) {
        // These fields describe the time and are no actions; ReadPress looks up "for" by itself.
        if (key == "at" || key == "frame" || key == "for") continue;
        auto reader = std::find_if(actionReaders.begin(), actionReaders.end(), [&](const auto& r) { return r.first == key; });
        if (reader == actionReaders.end()) return error = "has an unknown field '" + key + "'", false;
        if (!reader->second(moment, event, value, error)) return error = "field '" + key + "' " + error, false;
    }
    return true;
}
