/*
 * Answers questions about input from a snapshot taken once per frame number. The reading methods
 * first call EnsureRead, which polls the backend into devices_, copies that to frame_ and makes
 * the game's copy with withheld keys taken out. Named buttons and axes work from the game's copy,
 * touches and typed text from the full one. Several bindings may share a name, so a query looks
 * through the entries with that name and logs a name that has none.
 */
#include "platform/input/InputModule.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <cmath>

void InputModule::SetBackend(std::unique_ptr<InputBackend> backend)
{
    // What the previous backend wrote to devices_ stays there. With a null backend nothing is
    // polled, but frames are still read from devices_.
    backend_ = std::move(backend);
    if (backend_) backend_->Attach(devices_);
}

void InputModule::SetBindings(InputBindings bindings)
{
    bindings_ = std::move(bindings);
    // The axes are built anew, so a smoothed value does not survive a change of bindings. The
    // reported names are forgotten too, so one that is still missing is logged again.
    axes_.clear();
    for (const InputAxisEntry& entry : bindings_.Entries()) axes_.emplace_back(entry);
    reportedUnknown_.clear();
}

bool InputModule::LoadBindingsFile(const std::string& path)
{
    std::string error;
    auto bindings = InputBindings::LoadFile(path, error);
    if (!bindings) {
        Log::Error("Input bindings: ", error);
        return false;
    }
    SetBindings(std::move(*bindings));
    return true;
}

const InputDeviceState& InputModule::Frame()
{
    EnsureRead();
    return frame_;
}

const InputDeviceState& InputModule::GameFrame()
{
    EnsureRead();
    return gameFrame_;
}

void InputModule::SetKeysWithheld(bool withheld)
{
    // Read under the old setting first. Without this, Apply would work on the last frame's copy,
    // and ending the withholding before the first read would already show this frame's keys.
    EnsureRead();
    withholding_.SetWithheld(withheld);
    // Starting mid-frame hides the rest of this frame too; ending mid-frame waits for the next read.
    if (withheld) withholding_.Apply(gameFrame_);
}

const std::vector<Touch>& InputModule::Touches()
{
    EnsureRead();
    return touches_.Touches();
}

float InputModule::Axis(std::string_view name)
{
    const VirtualAxis* axis = FurthestAxis(name);
    // The axes may have been updated before the withholding began in this frame, so the setting is
    // checked again here.
    return axis && !KeysWithheld() ? axis->Value() : 0.0f;
}

float InputModule::AxisRaw(std::string_view name)
{
    EnsureRead();
    float furthest = 0;
    bool found = false;
    for (const VirtualAxis& axis : axes_) {
        if (axis.Entry().name != name) continue;
        found = true;
        // Of the entries sharing the name the one furthest from 0 wins with its sign: keys at -1
        // beat a stick at 0.4.
        if (std::abs(axis.RawValue()) > std::abs(furthest)) furthest = axis.RawValue();
    }
    if (!found) ReportUnknown(name);
    return KeysWithheld() ? 0.0f : furthest;
}

bool InputModule::Button(std::string_view name)
{
    return AnyEntry(name, [this](const VirtualAxis& axis) { return axis.Held(gameFrame_); });
}

bool InputModule::ButtonDown(std::string_view name)
{
    return AnyEntry(name, [this](const VirtualAxis& axis) { return axis.Pressed(gameFrame_); });
}

bool InputModule::ButtonUp(std::string_view name)
{
    return AnyEntry(name, [this](const VirtualAxis& axis) { return axis.Released(gameFrame_); });
}

void InputModule::EndFrame() { EnsureRead(); }

const std::string& InputModule::TypedText()
{
    EnsureRead();
    return frame_.TypedText();
}

void InputModule::EnsureRead()
{
    Engine* engine = Engine::TryCurrent();
    uint64_t frame = engine ? engine->ClockValues().frame : 0;
    // everRead_ lets the very first read through, since frame 0 equals the initial readFrame_.
    // Without an engine the frame stays 0, so the devices are read a single time.
    if (everRead_ && frame == readFrame_) return;
    everRead_ = true;
    readFrame_ = frame;
    ReadDevices();
}

void InputModule::ReadDevices()
{
    Engine* engine = Engine::TryCurrent();
    double now = engine ? engine->ClockValues().unscaledTime : 0.0;
    // Unscaled: the pause sets the time scale to 0, and the pause menu still needs its keys.
    float delta = engine ? engine->ClockValues().unscaledDelta : 0.0f;
    if (backend_) backend_->Poll(devices_, now, readFrame_);
    // The copy must come before the clearing, or this frame would lose its presses, movement and
    // touches. Clearing devices_ right after keeps them from showing again in the next frame.
    frame_ = devices_;
    devices_.ClearFrameEvents();
    gameFrame_ = frame_;
    withholding_.Apply(gameFrame_);
    for (VirtualAxis& axis : axes_) axis.Update(gameFrame_, delta);
    touches_.Update(frame_.TouchEvents(), now);
}

template <class Test> bool InputModule::AnyEntry(std::string_view name, Test test)
{
    EnsureRead();
    bool found = false;
    for (const VirtualAxis& axis : axes_) {
        if (axis.Entry().name != name) continue;
        found = true;
        if (test(axis)) return true;
    }
    if (!found) ReportUnknown(name);
    return false;
}

const VirtualAxis* InputModule::FurthestAxis(std::string_view name)
{
    EnsureRead();
    const VirtualAxis* furthest = nullptr;
    for (const VirtualAxis& axis : axes_) {
        if (axis.Entry().name != name) continue;
        // The first entry with the name is taken even at value 0, so a null result means that the
        // name is unknown, not that the axis is at rest.
        if (!furthest || std::abs(axis.Value()) > std::abs(furthest->Value())) furthest = &axis;
    }
    if (!furthest) ReportUnknown(name);
    return furthest;
}

void InputModule::ReportUnknown(std::string_view name) { ReportOnce(name, "is no button or axis of the bindings"); }

void InputModule::ReportBadKeyName(std::string_view name) { ReportOnce(name, "names no key"); }

void InputModule::ReportOnce(std::string_view name, std::string_view problem)
{
    // Once per name: a wrong name asked for every frame would drown the log.
    if (reportedUnknown_.contains(name)) return;
    // Unknown bindings and bad key names share this set, so a name logged for one problem is not
    // logged for the other.
    reportedUnknown_.emplace(name);
    Log::Error("Input: '", name, "' ", problem);
}
