/*
 * Runs the UI's frame in two halves. BeginFrame lays the widgets out, polls the input feed and
 * routes pointers, hover, scrolling, typed text and the pad's confirm to the objects concerned.
 * LateFrame lays out again and refills the draw list, which the renderer reads through a pointer.
 * Hit tests and drawing share the entries of the latest layout pass, walked from the top for
 * presses and from the bottom for drawing. Handlers may destroy objects on the way, so targets are
 * held as Refs and looked up again between calls.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/RenderWorld.h"
#include "platform/screen/Screen.h"
#include "platform/ui/DeviceInputFeed.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/ManualInputFeed.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextList.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ui {

namespace {

// Hooks may add or remove components, so the calls go to a snapshot that notices destroyed ones.
template <class Call> void SendToComponents(SceneObject& object, Call call)
{
    std::vector<Ref<Component>> components;
    for (const auto& component : object.Components()) components.emplace_back(component.get());
    for (const Ref<Component>& component : components) {
        // A component destroyed by an earlier call gives null here and is skipped; one added
        // meanwhile is not in the snapshot and misses this event.
        if (Component* live = component.Get()) call(*live);
    }
}

template <class T> T* InSelfOrParents(SceneObject* object)
{
    return object ? object->GetComponentInParent<T>() : nullptr;
}

}  // namespace

void SendPress(SceneObject& object, bool isDown)
{
    SendToComponents(object, [isDown](Component& component) { component.OnPress(isDown); });
}

void SendClick(SceneObject& object)
{
    SendToComponents(object, [](Component& component) { component.OnClick(); });
}

// The renderer is made first, so it outlives the overlay this module hands it.
UiSystem::UiSystem() : feed_(std::make_unique<DeviceInputFeed>())
{
    // The renderer keeps this address, so BuildDrawList must refill the same list.
    renderer_.SetSource(&draws_);
    Engine::Current().Module<RenderWorld>().AddOverlay(renderer_, RenderWorld::UiOverlayLayer);
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Current() { return Engine::Current().Module<UiSystem>(); }

void UiSystem::SetInputFeed(std::unique_ptr<InputFeed> feed) { feed_ = std::move(feed); }

ManualInputFeed& UiSystem::UseManualInput()
{
    auto feed = std::make_unique<ManualInputFeed>();
    ManualInputFeed& manual = *feed;
    // Only the ownership moves, so the reference stays good until the feed is replaced again.
    feed_ = std::move(feed);
    return manual;
}

void UiSystem::Add(Widget& widget)
{
    // Adding a widget twice keeps one entry. The list holds plain pointers, so a widget has to be
    // removed before it is destroyed.
    if (std::find(widgets_.begin(), widgets_.end(), &widget) == widgets_.end()) widgets_.push_back(&widget);
}

void UiSystem::Remove(Widget& widget) { std::erase(widgets_, &widget); }

// Works on a copy of the selection, so all three calls go to the same object even if a handler
// selects another.
void UiSystem::PressSelected()
{
    // Checked before each call: a handler may destroy the object at once.
    const Ref<SceneObject> target = selected_;
    if (target) SendPress(*target, true);
    if (target) SendPress(*target, false);
    if (target) SendClick(*target);
}

void UiSystem::PressPadFocused()
{
    // The focused object needs a widget of its own; without one nothing is sent.
    SceneObject* focused = padFocus_.Get();
    const Widget* widget = focused ? focused->GetComponent<Widget>() : nullptr;
    // A hidden button is not there for the pad either.
    if (!widget || !widget->Shown()) return;
    const Ref<SceneObject> target = padFocus_;
    if (target) SendPress(*target, true);
    if (target) SendPress(*target, false);
    if (target) SendClick(*target);
}

// Walks the draw order backwards, so the first match is the topmost. Entries date from the last
// layout pass, and their widgets or hit boxes may have been destroyed since, hence the null
// checks.
SceneObject* UiSystem::HitTest(Vector2 point) const
{
    const auto& entries = layout_.InDrawOrder();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const Widget* widget = entry->widget.Get();
        const HitBox* hitBox = entry->hitBox.Get();
        if (!widget || !hitBox || !hitBox->AcceptsPresses() || !widget->Shown()) continue;
        // Padding widens the pressable area beyond the drawn rectangle but not beyond the clip, so
        // what is scrolled out of view takes no presses.
        if (widget->ScreenRect().Grown(hitBox->padding).Contains(point) && widget->ClipRect().Contains(point))
            return &widget->Owner();
    }
    return nullptr;
}

// With several pointers on the object, the earliest press still held wins. The position follows
// the pointer even after it leaves the object.
std::optional<Vector2> UiSystem::HeldAt(const SceneObject& object) const
{
    for (const Finger& finger : fingers_) {
        if (finger.target.Get() == &object) return finger.position;
    }
    return std::nullopt;
}

TextInput* UiSystem::FocusedInput() const
{
    SceneObject* selected = selected_.Get();
    return selected ? selected->GetComponent<TextInput>() : nullptr;
}

PixelRect UiSystem::ScreenArea() const { return {0, 0, Screen::Width(), Screen::Height()}; }

// Collects the live roots that have a registered widget below them or on them, each once, in scene
// order. With live roots A, B and C, two widgets under C and one under A give A, C. Widgets whose
// root is not among the live ones are left out.
std::vector<SceneObject*> UiSystem::UiRoots() const
{
    std::unordered_map<SceneObject*, size_t> rootIndex;
    const std::vector<SceneObject*> roots = Scene::AllLiveRoots();
    for (size_t i = 0; i < roots.size(); ++i) rootIndex.emplace(roots[i], i);
    std::vector<std::pair<size_t, SceneObject*>> found;
    for (Widget* widget : widgets_) {
        SceneObject* root = &widget->Owner();
        while (root->Parent()) root = root->Parent();
        const auto index = rootIndex.find(root);
        if (index != rootIndex.end()) found.emplace_back(index->second, root);
    }
    // Sorting by index gives the scene order and also puts repeats side by side, which std::unique
    // needs.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<SceneObject*> ordered;
    for (const auto& [index, root] : found) ordered.push_back(root);
    return ordered;
}

// The number goes up before the pass uses it, so the first pass is 1 and 0 stays free for widgets
// never placed.
void UiSystem::UpdateLayout() { layout_.Run(UiRoots(), ScreenArea(), ++passNumber_); }

void UiSystem::BeginFrame()
{
    // Comes before routing, so presses are tested against this frame's rectangles.
    UpdateLayout();
    const InputFrame frame = feed_->Poll();
    for (const PointerEvent& event : frame.pointerEvents) Route(event);
    // A resting mouse is not tested again, which lets a hover or pad focus set by game code stay.
    // Any pointer event, not just a mouse move, ends the pad focus.
    if (frame.hover != hoverPosition_ || !frame.pointerEvents.empty()) {
        hovered_ = frame.hover ? HitTest(*frame.hover) : nullptr;
        padFocus_.Reset();
    }
    hoverPosition_ = frame.hover;
    if (frame.hover && (frame.scroll.x != 0 || frame.scroll.y != 0)) ScrollUnder(*frame.hover, frame.scroll);
    EnterText(frame);
    // Comes last, after a mouse move or press in the same frame has taken the pad focus away.
    if (frame.padConfirm) PressPadFocused();
}

void UiSystem::LateFrame()
{
    FollowTextFocus();
    UpdateLayout();
    BuildDrawList();
}

void UiSystem::FollowTextFocus()
{
    // A window sends typed characters only while its text input is on: the UI asks for it while
    // one of its inputs has the focus, and only on a change, so the on-screen keyboard's own
    // request is left alone otherwise.
    const bool focused = FocusedInput() != nullptr;
    if (focused == textFocus_) return;
    textFocus_ = focused;
    Screen::SetTextInputActive(focused);
}

void UiSystem::Route(const PointerEvent& event)
{
    // Moves and releases of a pointer with no recorded press have no effect. PointerUp erases from
    // this vector, so the iterator must not be used after it.
    const auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == event.pointer; });
    switch (event.action) {
    case PointerAction::Down:
        // A pointer that went down again without letting go first lets go now.
        if (finger != fingers_.end()) PointerUp(static_cast<size_t>(finger - fingers_.begin()), finger->position, true);
        PointerDown(event);
        break;
    case PointerAction::Move:
        if (finger != fingers_.end()) PointerMoved(*finger, event.position);
        break;
    case PointerAction::Up:
    case PointerAction::Cancel:
        if (finger != fingers_.end())
            PointerUp(static_cast<size_t>(finger - fingers_.begin()), event.position, event.action == PointerAction::Cancel);
        break;
    }
}

// Records the finger and the selection before sending OnPress, so a handler already sees its
// object as held and selected. A press on nothing is recorded too, without a target.
void UiSystem::PointerDown(const PointerEvent& event)
{
    SceneObject* target = HitTest(event.position);
    Finger finger;
    finger.pointer = event.pointer;
    finger.target = target;
    finger.pressedAt = finger.position = event.position;
    // Looked up once at the press, so the drag stays with this view wherever the pointer goes.
    finger.view = InSelfOrParents<ScrollView>(target);
    fingers_.push_back(finger);
    selected_ = target;
    if (target) SendPress(*target, true);
}

// Movement is held back until the pointer is DragThreshold away from the press; then the view gets
// the whole distance at once. Moves of 5, 5 and 3 pixels in one direction send nothing, then 10,
// then 3. Without a scroll view the finger never counts as dragged, so a long move can still end
// in a click.
void UiSystem::PointerMoved(Finger& finger, Vector2 position)
{
    const Vector2 step = position - finger.position;
    finger.position = position;
    ScrollView* view = finger.view.Get();
    if (!view) return;
    if (!finger.dragged && Vector2::Distance(position, finger.pressedAt) >= DragThreshold) {
        finger.dragged = true;
        view->Drag(position - finger.pressedAt);
    } else if (finger.dragged) {
        view->Drag(step);
    }
}

void UiSystem::PointerUp(size_t fingerIndex, Vector2 position, bool cancelled)
{
    // Copied and erased before any handler runs, so the object no longer counts as held by this
    // finger during OnPress(false), and changes to the vector cannot disturb the rest.
    const Finger finger = fingers_[fingerIndex];
    fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(fingerIndex));
    SceneObject* target = finger.target.Get();
    if (!target) return;
    SendPress(*target, false);
    // The target is looked up again because OnPress(false) may have destroyed it. The null check
    // also keeps a dead target from matching a hit test that found nothing.
    if (!cancelled && !finger.dragged && finger.target.Get() && HitTest(position) == finger.target.Get())
        SendClick(*finger.target);
}

// The nearest list or scroll view, from the object under the point upwards, takes the whole
// scroll; on the same object the list comes first. A list gets whole steps, so 0.4 rounds to 0 and
// still goes no further up.
void UiSystem::ScrollUnder(Vector2 point, Vector2 steps)
{
    SceneObject* under = HitTest(point);
    for (SceneObject* object = under; object; object = object->Parent()) {
        if (auto* list = object->GetComponent<TextList>()) {
            list->Scroll(static_cast<int>(std::lround(steps.y)));
            return;
        }
        if (auto* view = object->GetComponent<ScrollView>()) {
            view->ScrollBy({-steps.x * ScrollView::PixelsPerStep, -steps.y * ScrollView::PixelsPerStep});
            return;
        }
    }
}

// Inserts, then deletes, then submits, so a submit sees the text with this frame's edits.
// Everything goes to the input focused at the start, checked again because a call may destroy it.
void UiSystem::EnterText(const InputFrame& frame)
{
    TextInput* input = FocusedInput();
    if (!input) return;
    Ref<TextInput> focused(input);
    if (!frame.typedText.empty()) focused->Insert(frame.typedText);
    for (int i = 0; i < frame.deletes && focused; ++i) focused->DeleteBackward();
    if (frame.submit && focused) focused->Submit();
}

void UiSystem::BuildDrawList()
{
    draws_.clear();
    for (const LayoutPass::Entry& entry : layout_.InDrawOrder()) {
        const Widget* widget = entry.widget.Get();
        if (!widget || widget->FinalColor().a <= 0) continue;
        widget->AppendDrawCommands(draws_);
    }
    // Judged by the command's rectangle alone: text that spills out of a rectangle lying outside
    // the clip goes with it.
    std::erase_if(draws_, [](const DrawCommand& command) { return command.rect.Intersect(command.clip).Empty(); });
}

}  // namespace ui
