#include "platform/ui/DeviceInputFeed.h"

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/screen/Screen.h"

#include <string_view>

namespace ui {

namespace {

constexpr std::string_view PadConfirmButton = "Submit";

// Input counts from the bottom left; the UI from the top left.
Vector2 ToUi(Vector2 window)
{
    const Vector2 rendering = Screen::WindowToRendering(window);
    return {rendering.x, static_cast<float>(Screen::Height()) - rendering.y};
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
    // Only where the bindings name it: a UI without them (tools, tests) has no pad confirm.
    if (Input::Module().Bindings().Has(PadConfirmButton)) frame.padConfirm = Input::GetButtonDown(PadConfirmButton);
    return frame;
}

}  // namespace ui
