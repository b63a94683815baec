#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/input/InputBackend.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputDeviceState.h"
#include "platform/input/KeyWithholding.h"
#include "platform/input/TouchTracker.h"
#include "platform/input/VirtualAxis.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The frame's input, read by the Input facade. Devices are read once a frame: at the first
// question asked in the frame, and at the frame's end when nobody asked, so that the window's
// events pumped by another module earlier in the same frame are never a frame late, and axes
// keep moving in frames where nobody reads them.
class InputModule : public EngineModule {
public:
    void SetBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* Backend() const { return backend_.get(); }
    // What the backends write to.
    InputDeviceState& Devices() { return devices_; }

    void SetBindings(InputBindings bindings);
    // Keeps the bindings it had when the file is missing or wrong, and logs why.
    bool LoadBindingsFile(const std::string& path);
    const InputBindings& Bindings() const { return bindings_; }

    // The frame's state as the devices gave it: for the UI's text entry, which reads past the
    // withholding.
    const InputDeviceState& Frame();
    // The frame's state as the game sees it: keys, pad buttons and axes withheld while a text
    // entry owns the keyboard. Named buttons and axes read this one.
    const InputDeviceState& GameFrame();
    // While on, the game's keys read released and its axes 0 (see KeyWithholding).
    void SetKeysWithheld(bool withheld);
    bool KeysWithheld() const { return withholding_.Withheld(); }
    const std::vector<Touch>& Touches();
    const std::string& TypedText();
    float Axis(std::string_view name);
    float AxisRaw(std::string_view name);
    bool Button(std::string_view name);
    bool ButtonDown(std::string_view name);
    bool ButtonUp(std::string_view name);
    bool HasInput(std::string_view name) const { return bindings_.Has(name); }
    // Logs a name that is no key, once per name.
    void ReportBadKeyName(std::string_view name);

    void EndFrame() override;

private:
    void EnsureRead();
    void ReadDevices();
    template <class Test> bool AnyEntry(std::string_view name, Test test);
    const VirtualAxis* FurthestAxis(std::string_view name);
    void ReportUnknown(std::string_view name);
    void ReportOnce(std::string_view name, std::string_view problem);

    InputDeviceState devices_;
    // After the devices, so it goes first and never outlives what it writes to.
    std::unique_ptr<InputBackend> backend_;
    InputDeviceState frame_;
    InputDeviceState gameFrame_;
    KeyWithholding withholding_;
    InputBindings bindings_;
    std::vector<VirtualAxis> axes_;
    TouchTracker touches_;
    uint64_t readFrame_ = 0;
    bool everRead_ = false;
    std::set<std::string, std::less<>> reportedUnknown_;
};
