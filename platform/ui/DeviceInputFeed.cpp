#include "platform/ui/DeviceInputFeed.h"

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/screen/Screen.h"

namespace ui {

namespace {

// Input counts window pixels from the bottom left; the UI counts rendered pixels from the top left.
Vector2 ToUi(Vector2 window)
{
    const float windowWidth = static_cast<float>(Screen::WindowWidth());
    const float windowHeight = static_cast<float>(Screen::WindowHeight());
    const float sx = windowWidth > 0 ? static_cast<float>(Screen::Width()) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(Screen::Height()) / windowHeight : 1.0f;
    return {window.x * sx, static_cast<float>(Screen::Height()) - window.y * sy};
}

std::optional<PointerAction> ActionOf(TouchPhase phase)
{
    switch (phase) {
    case TouchPhase::Began: return PointerAction::Down;
    case TouchPhase::Moved: return PointerAction::Move;
    case TouchPhase::Ended: return PointerAction::Up;
    case TouchPhase::Cancelled: return PointerAction::Cancel;
    case TouchPhase::Stationary: break;
    }
    return std::nullopt;
}

}  // namespace

InputFrame DeviceInputFeed::Poll()
{
    InputFrame frame;
    for (const Touch& touch : Input::Touches()) {
        if (auto action = ActionOf(touch.phase)) frame.pointerEvents.push_back({touch.fingerId, *action, ToUi(touch.position)});
    }
    frame.hover = ToUi(Input::MousePosition());
    frame.scroll = Input::MouseScrollDelta();
    // Past any withholding: a text entry that owns the keyboard still takes Return and Backspace.
    const InputDeviceState& keys = Input::Module().Frame();
    frame.submit = keys.Pressed({Key::Return, 0}) || keys.Pressed({Key::KeypadEnter, 0});
    frame.deletes = keys.Pressed({Key::Backspace, 0}) ? 1 : 0;
    frame.typedText = Input::InputString();
    return frame;
}

}  // namespace ui
