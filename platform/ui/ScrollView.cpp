/*
 * Keeps a scroll offset within what the content allows. ChildrenLaidOut stores the content's
 * bounds with the scroll taken out, and ScrollBy clamps against those stored bounds, so it works
 * from the last layout reported to it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/engine/ComponentType.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// From the content's near edge lying before the view's to its far edge lying beyond it.
float Clamped(float wanted, int viewStart, int viewEnd, int contentStart, int contentEnd)
{
    // Taking 0 into both limits keeps least at or below most, which std::clamp requires, and holds
    // content that lies within the view at 0. A view of 0..100 over content of 0..250 allows
    // 0..150.
    const float least = static_cast<float>(std::min(0, contentStart - viewStart));
    const float most = static_cast<float>(std::max(0, contentEnd - viewEnd));
    return std::clamp(wanted, least, most);
}

}  // namespace

void ScrollView::ScrollBy(Vector2 delta)
{
    const PixelRect view = ScreenRect();
    // With no content known, the view stands in for it and both limits become 0.
    const PixelRect content = content_.value_or(view);
    if (horizontal) offset.x = Clamped(offset.x + delta.x, view.x, view.Right(), content.x, content.Right());
    if (vertical) offset.y = Clamped(offset.y + delta.y, view.y, view.Bottom(), content.y, content.Bottom());
}

void ScrollView::ChildrenLaidOut(std::optional<PixelRect> bounds)
{
    if (!bounds) {
        content_.reset();
        return;
    }
    // The children were laid out shifted by the offset; adding it back gives bounds that do not
    // depend on the scroll.
    bounds->x += static_cast<int>(std::lround(offset.x));
    bounds->y += static_cast<int>(std::lround(offset.y));
    content_ = bounds;
}

}  // namespace ui

REGISTER_COMPONENT_DERIVED(ui::ScrollView, ui::Widget, FIELD(horizontal), FIELD(vertical), FIELD(offset))
