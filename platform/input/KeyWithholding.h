#pragma once

#include "platform/input/Key.h"

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

class InputDeviceState;

// Keeps keys and pad buttons away from the game while something else owns the keyboard (a text
// being typed). While withheld every key reads released and every pad axis 0. A key that went
// down while withheld stays hidden after the withholding ends until it goes down again, so the
// Escape that closed a text entry does not also open the pause.
class KeyWithholding {
public:
    void SetWithheld(bool withheld) { withheld_ = withheld; }
    bool Withheld() const { return withheld_; }
    // Hides from one frame's state what the game must not see; call once per frame read. Calling it
    // again on the same frame, as when the withholding starts mid-frame, hides no less.
    void Apply(InputDeviceState& frame);

private:
    using Buttons = std::bitset<KeyCount>;
    Buttons& PadButtons(int64_t deviceId);

    bool withheld_ = false;
    Buttons keys_;
    std::vector<std::pair<int64_t, Buttons>> padButtons_;
};
