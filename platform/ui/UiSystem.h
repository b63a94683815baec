#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/DrawCommand.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiRenderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

class ManualInputFeed;
class ScrollView;
class TextInput;
class Widget;

// The UI of the current engine. At the start of each frame it lays the widgets out and routes
// the frame's presses: a press goes to the topmost shown widget with a hit box under the
// pointer, sending OnPress(true) to every component of its object and selecting it (a press on
// nothing clears the selection); the release sends OnPress(false) to the same object wherever it
// happens, and OnClick() follows when it happens over that object and no scroll view was dragged.
// After the components' late frame it lays out again and builds the frame's draw list, which the
// renderer draws over the cameras' pictures.
class UiSystem final : public EngineModule {
public:
    // A press that moves this far drags the scroll view it lies in, and no longer clicks.
    static constexpr float DragThreshold = 8.0f;

    UiSystem();
    ~UiSystem() override;

    static UiSystem& Current();

    // The devices by default.
    void SetInputFeed(std::unique_ptr<InputFeed> feed);
    // Swaps in a hand-written feed and returns it, for tests.
    ManualInputFeed& UseManualInput();

    void Add(Widget& widget);
    void Remove(Widget& widget);

    // The selected object, for pad and key navigation and text focus.
    SceneObject* Selected() const { return selected_.Get(); }
    void SetSelected(SceneObject* object) { selected_ = object; }
    void ClearSelected() { selected_.Reset(); }
    // A pad's confirm button: press, release and click on the selected object.
    void PressSelected();

    // The object that would take a press at the point (top-left pixels), or none.
    SceneObject* HitTest(Vector2 point) const;
    // The object under the mouse; game code may set it (pad focus), and it stays until the mouse moves.
    SceneObject* Hovered() const { return hovered_.Get(); }
    void SetHovered(SceneObject* object) { hovered_ = object; }
    // The pad's focus: hovered too, until the mouse moves, which takes it away.
    SceneObject* PadFocused() const { return padFocus_.Get(); }
    void SetPadFocus(SceneObject* object) { hovered_ = padFocus_ = object; }
    // The pad's confirm button: press, release and click on the pad-focused object while it is shown.
    void PressPadFocused();
    // Where a pointer holds the object down, when one does.
    std::optional<Vector2> HeldAt(const SceneObject& object) const;
    bool IsHeld(const SceneObject& object) const { return HeldAt(object).has_value(); }
    // The text input on the selected object, when it has one.
    TextInput* FocusedInput() const;

    PixelRect ScreenArea() const;
    // Places every widget now; the frame does this itself before routing and before drawing.
    void UpdateLayout();
    std::uint64_t LayoutPassNumber() const { return passNumber_; }
    const std::vector<LayoutPass::Entry>& InDrawOrder() const { return layout_.InDrawOrder(); }
    // This frame's draw commands, bottom first.
    const DrawList& Draws() const { return draws_; }
    UiRenderer& Renderer() { return renderer_; }

    void BeginFrame() override;
    void LateFrame() override;

private:
    struct Finger {
        int pointer = 0;
        Ref<SceneObject> target;
        Vector2 pressedAt;
        Vector2 position;
        bool dragged = false;
        Ref<ScrollView> view;
    };

    std::vector<SceneObject*> UiRoots() const;
    void Route(const PointerEvent& event);
    void PointerDown(const PointerEvent& event);
    void PointerMoved(Finger& finger, Vector2 position);
    void PointerUp(size_t fingerIndex, Vector2 position, bool cancelled);
    void ScrollUnder(Vector2 point, Vector2 steps);
    void EnterText(const InputFrame& frame);
    void FollowTextFocus();
    void BuildDrawList();

    std::unique_ptr<InputFeed> feed_;
    std::vector<Widget*> widgets_;
    LayoutPass layout_;
    std::uint64_t passNumber_ = 0;
    std::vector<Finger> fingers_;
    Ref<SceneObject> selected_;
    Ref<SceneObject> hovered_;
    Ref<SceneObject> padFocus_;
    std::optional<Vector2> hoverPosition_;
    bool textFocus_ = false;
    DrawList draws_;
    UiRenderer renderer_;
};

// Calls OnPress(isDown) on every component of the object.
void SendPress(SceneObject& object, bool isDown);
// Calls OnClick() on every component of the object.
void SendClick(SceneObject& object);

}  // namespace ui
