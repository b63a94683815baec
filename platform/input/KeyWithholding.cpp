#include "platform/input/KeyWithholding.h"

#include "platform/input/InputDeviceState.h"

#include <algorithm>

namespace {

using Buttons = std::bitset<KeyCount>;

// Takes the hidden buttons out of one frame's edges and works out which stay hidden.
void Hide(ButtonEdges& edges, Buttons& hidden, bool withheld)
{
    if (withheld) {
        hidden |= edges.held | edges.pressed;
        edges.held.reset();
        edges.pressed.reset();
        edges.released.reset();
        return;
    }
    // A fresh press shows; a button let go leaves the set without showing its release.
    hidden &= ~edges.pressed;
    const Buttons stillDown = hidden & edges.held;
    edges.held &= ~hidden;
    edges.released &= ~hidden;
    hidden = stillDown;
}

}  // namespace

KeyWithholding::Buttons& KeyWithholding::PadButtons(int64_t deviceId)
{
    auto found = std::find_if(padButtons_.begin(), padButtons_.end(), [deviceId](const auto& entry) { return entry.first == deviceId; });
    if (found != padButtons_.end()) return found->second;
    return padButtons_.emplace_back(deviceId, Buttons{}).second;
}

void KeyWithholding::Apply(InputDeviceState& frame)
{
    Hide(frame.EditKeys(), keys_, withheld_);
    for (GamepadDevice& pad : frame.EditGamepads()) {
        Hide(pad.buttons, PadButtons(pad.deviceId), withheld_);
        if (withheld_) pad.axes.fill(0.0f);
    }
    // Pads that left take their hidden buttons with them.
    std::erase_if(padButtons_, [&frame](const auto& entry) { return entry.second.none() || !frame.FindGamepad(entry.first); });
}
