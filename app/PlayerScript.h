#pragma once

#include "platform/input/Key.h"
#include "platform/math/Vector2.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One step of a scripted player, as read from its script file.
struct PlayerStep {
    enum class Kind { Press, Release, Hold, TapPoint, TapButton, Type, Wait, ExpectLog, ExpectScene, ExpectActiveScene, ExpectLabel, Capture };

    Kind kind = Kind::Wait;
    int number = 0;      // from 1, in the order of the file
    int line = 0;        // of the file; 0 when not known
    std::string written; // the step as the file has it, on one line
    KeyInput key;        // press, release, hold
    double seconds = 0;  // hold, wait
    double within = 0;   // how long an expectation (or a named button) may take to come true
    Vector2 point;       // tap: window pixels from the top left
    std::string name;    // the button, label or scene, the logged or typed text, or the picture's file
    std::optional<double> above;
    std::optional<double> below;
};

// A scripted player's steps, read from JSON. The format (also in --help and the README):
//
//   {"steps": [
//     {"press": "w"}, {"release": "w"},               keys by name: "w", "left shift", "mouse 0", "joystick button 3"
//     {"hold": "w", "seconds": 3},                    pressed now, let go 3 s later; the next step starts at once
//     {"tap": [640, 360]},                            a touch at a window pixel, from the top left
//     {"tap": "HUD/Panel_Right/btn_pause", "within": 5}   a touch at the centre of a shown button (name or path)
//     {"type": "Ana"},                                text typed into the field that has the focus
//     {"wait": 1.5},                                  seconds of game frames
//     {"capture": "shots/menu.png"},                  what this frame shows, as a PNG (in a window)
//     {"expect": {"log": "drive started"}, "within": 10}  logged since the script started
//     {"expect": {"scene": "Gameplay"}},              loaded
//     {"expect": {"activeScene": "Gameplay"}},
//     {"expect": {"label": "HUD/Dashboard/Speed", "above": 20, "below": 90}, "within": 15}
//   ]}
//
// Steps run in order. An expectation without "within" must hold when its step comes; with it, the
// step waits on game frames until it holds and fails when the time is up.
class PlayerScript {
public:
    // On a mistake returns nothing and says where: "step 3 (line 5): ...".
    static std::optional<PlayerScript> Parse(const std::string& text, std::string& error);
    static std::optional<PlayerScript> LoadFile(const std::string& path, std::string& error);

    const std::vector<PlayerStep>& Steps() const { return steps_; }

private:
    std::vector<PlayerStep> steps_;
};

// The line of the file where each element of the top-level "steps" array starts, in order.
std::vector<int> StepLines(const std::string& text);
