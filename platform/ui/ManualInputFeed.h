#pragma once

#include "platform/ui/InputFeed.h"

#include <string_view>

namespace ui {

// Input that a test (or a replay) writes by hand; what is queued is read at the next frame.
class ManualInputFeed final : public InputFeed {
public:
    void Press(Vector2 position, int pointer = 0) { Queue(pointer, PointerAction::Down, position); }
    void Move(Vector2 position, int pointer = 0) { Queue(pointer, PointerAction::Move, position); }
    void Release(Vector2 position, int pointer = 0) { Queue(pointer, PointerAction::Up, position); }
    void Cancel(Vector2 position, int pointer = 0) { Queue(pointer, PointerAction::Cancel, position); }
    // A press and its release in the same frame.
    void Tap(Vector2 position, int pointer = 0)
    {
        Press(position, pointer);
        Release(position, pointer);
    }
    // Stays until changed; none takes the mouse away.
    void Hover(std::optional<Vector2> position) { hover_ = position; }
    void Scroll(Vector2 steps) { pending_.scroll += steps; }
    void Type(std::string_view utf8) { pending_.typedText += utf8; }
    void Backspace() { ++pending_.deletes; }
    void Submit() { pending_.submit = true; }
    void PadConfirm() { pending_.padConfirm = true; }

    InputFrame Poll() override;

private:
    void Queue(int pointer, PointerAction action, Vector2 position) { pending_.pointerEvents.push_back({pointer, action, position}); }

    InputFrame pending_;
    std::optional<Vector2> hover_;
};

}  // namespace ui
