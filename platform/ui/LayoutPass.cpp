/*
 * Walks the scene tree depth first, handing each object its parent's frame: rectangle, scale,
 * alpha, clip and panel group. Run starts from the screen, Visit lays out one object and recurses,
 * and Place does the size and position arithmetic. Layouts are written into the widgets during the
 * walk, while entries and their sort keys pile up in tree order until Run sorts them at the end.
 * Bounds travel the other way, from children up to the widget above them.
 */
#include "platform/ui/LayoutPass.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ui {

namespace {

// Halves go upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int Pixel(float coordinate) { return static_cast<int>(std::floor(coordinate + 0.5f)); }

// Edges are rounded on their own, so widgets that touch before rounding still touch after it.
PixelRect Round(float x, float y, float width, float height)
{
    // The size follows from the rounded edges, so it can differ by a pixel: x 0.4 with width 10.4
    // covers 0 to 11, and its neighbour from 10.8 covers 11 to 21.
    const int left = Pixel(x), top = Pixel(y);
    return {left, top, Pixel(x + width) - left, Pixel(y + height) - top};
}

std::optional<PixelRect> Union(std::optional<PixelRect> a, std::optional<PixelRect> b)
{
    if (!a) return b;
    if (!b) return a;
    const int left = std::min(a->x, b->x), top = std::min(a->y, b->y);
    return PixelRect{left, top, std::max(a->Right(), b->Right()) - left, std::max(a->Bottom(), b->Bottom()) - top};
}

}  // namespace

void LayoutPass::Run(const std::vector<SceneObject*>& roots, PixelRect screen, std::uint64_t passNumber)
{
    entries_.clear();
    orders_.clear();
    pass_ = passNumber;
    Frame top;
    top.x = static_cast<float>(screen.x);
    top.y = static_cast<float>(screen.y);
    top.width = static_cast<float>(screen.width);
    top.height = static_cast<float>(screen.height);
    top.clip = screen;
    for (SceneObject* root : roots) Visit(*root, top);

    std::vector<size_t> sorted(entries_.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    // Groups compare first, element by element, then depth. A panel of depth 5 at the top has the
    // key ({}, 5) and its children ({5}, depth), so they come after every widget with an empty
    // group, even one of depth 9. Equal keys keep tree order.
    std::stable_sort(sorted.begin(), sorted.end(), [this](size_t a, size_t b) { return orders_[a] < orders_[b]; });
    std::vector<Entry> ordered;
    ordered.reserve(sorted.size());
    for (size_t index : sorted) ordered.push_back(entries_[index]);
    entries_ = std::move(ordered);
    orders_.clear();
}

std::optional<PixelRect> LayoutPass::Visit(SceneObject& object, const Frame& parent)
{
    if (!object.ActiveInHierarchy()) return std::nullopt;
    Widget* widget = object.GetComponent<Widget>();
    // A disabled widget counts as a plain object, so its children are still laid out; a false
    // PrepareForLayout drops the whole subtree.
    if (widget && !widget->IsActiveAndEnabled()) widget = nullptr;
    if (widget && !widget->PrepareForLayout()) return std::nullopt;

    const Vector3 position = object.transform().LocalPosition();
    const Vector3 scale = object.transform().LocalScale();
    // Local y grows upwards and pixels grow downwards, hence the minus: y 10 at parent scale 2
    // moves 20 pixels up.
    const Vector2 offset{position.x * parent.scale.x, -position.y * parent.scale.y};
    const Vector2 localScale{scale.x, scale.y};
    Frame frame = parent;
    frame.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};

    std::optional<PixelRect> bounds;
    if (widget) {
        Place(*widget, parent, offset, localScale, frame);
        WidgetLayout& layout = widget->layout_;
        // Only the stored rectangle is rounded; children work from the unrounded frame, so
        // rounding errors do not add up with depth.
        layout.rect = Round(frame.x, frame.y, frame.width, frame.height);
        layout.clip = parent.clip;
        layout.alpha = parent.alpha * widget->alpha;
        layout.scale = frame.scale.y;
        layout.group = parent.group;
        layout.pass = pass_;
        entries_.push_back({Ref<Widget>(widget), Ref<HitBox>(object.GetComponent<HitBox>())});
        orders_.emplace_back(layout.group, widget->depth);
        bounds = layout.rect;
        // Only panels pass alpha and depth on. The panel's own key was stored above, so it sorts
        // in its parent's group, not its own.
        if (widget->IsPanel()) {
            frame.alpha = layout.alpha;
            frame.group.push_back(widget->depth);
        }
        if (widget->ClipsChildren()) frame.clip = parent.clip.Intersect(layout.rect);
        const float childScale = widget->ChildScale(layout.rect);
        frame.scale = {frame.scale.x * childScale, frame.scale.y * childScale};
        const Vector2 shift = widget->ChildShift();
        frame.x -= shift.x;
        frame.y -= shift.y;
    } else {
        // A plain object moves and scales what lies below it about the middle of its parent's rectangle.
        frame.x = parent.x + offset.x + parent.width * (1 - scale.x) * 0.5f;
        frame.y = parent.y + offset.y + parent.height * (1 - scale.y) * 0.5f;
        frame.width = parent.width * scale.x;
        frame.height = parent.height * scale.y;
    }

    std::optional<PixelRect> childBounds;
    // By index: a hook run by the pass must not change the tree, but a vector walk would not survive it.
    for (size_t i = 0; i < object.Children().size(); ++i) childBounds = Union(childBounds, Visit(*object.Children()[i], frame));
    if (widget) widget->ChildrenLaidOut(childBounds);
    return Union(bounds, childBounds);
}

void LayoutPass::Place(Widget& widget, const Frame& parent, Vector2 offset, Vector2 localScale, Frame& frame) const
{
    float width = 0, height = 0;
    Vector2 reference;
    if (widget.fillParent) {
        // The parent's size is already in pixels, so only the local scale applies here, while a
        // fixed size needs the accumulated scale.
        width = parent.width * localScale.x;
        height = parent.height * localScale.y;
        reference = {parent.x + widget.pivot.x * parent.width, parent.y + widget.pivot.y * parent.height};
    } else {
        width = static_cast<float>(widget.width) * frame.scale.x;
        height = static_cast<float>(widget.height) * frame.scale.y;
        reference = {parent.x + widget.anchor.x * parent.width, parent.y + widget.anchor.y * parent.height};
    }
    // A pinned pivot replaces the anchor point and the offset together.
    const Vector2 pivotPoint = widget.PinnedPivot().value_or(reference + offset);
    frame.x = pivotPoint.x - widget.pivot.x * width;
    frame.y = pivotPoint.y - widget.pivot.y * height;
    frame.width = width;
    frame.height = height;
}

}  // namespace ui
