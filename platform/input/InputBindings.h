#pragma once

#include "platform/input/InputAxisEntry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The named buttons and axes of the game, as written in content/input.json:
//   {"inputs": [{"name": "Horizontal", "negative": "left", "positive": "right", "altNegative": "a",
//                "altPositive": "d", "gravity": 3, "sensitivity": 3, "dead": 0.001, "snap": true},
//               {"name": "Horizontal", "type": "joystickAxis", "axis": 0, "joystick": 0}]}
// "type" is "button" (the default), "mouseMovement" or "joystickAxis". Each type has the usual
// defaults (pad axes: dead 0.19, sensitivity 1; mouse: sensitivity 0.1). A mistake in the file is
// an error naming the entry and the field, never a silently dead control.
class InputBindings {
public:
    static std::optional<InputBindings> LoadFile(const std::string& path, std::string& error);
    static std::optional<InputBindings> Parse(const nlohmann::json& document, std::string& error);

    void Add(InputAxisEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<InputAxisEntry>& Entries() const { return entries_; }
    bool Has(std::string_view name) const;

private:
    std::vector<InputAxisEntry> entries_;
};
