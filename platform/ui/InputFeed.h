#pragma once

#include "platform/math/Vector2.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class PointerAction { Down, Move, Up, Cancel };

// A finger or the mouse button, in screen pixels with the origin at the top left.
struct PointerEvent {
    int pointer = 0;
    PointerAction action = PointerAction::Down;
    Vector2 position;
};

// What the UI takes from the player in one frame.
struct InputFrame {
    std::vector<PointerEvent> pointerEvents;  // in the order they happened
    std::optional<Vector2> hover;             // the mouse pointer, where there is one
    Vector2 scroll;                           // wheel steps; positive y scrolls back toward the start
    std::string typedText;                    // UTF-8, for the focused text input
    int deletes = 0;                          // backspaces
    bool submit = false;                      // Return
    bool padConfirm = false;                  // the pad's confirm button went down
};

// Where the UI reads its input from: the devices in the game, a script in tests.
class InputFeed {
public:
    virtual ~InputFeed() = default;
    virtual InputFrame Poll() = 0;
};

}  // namespace ui
