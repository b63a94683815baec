#pragma once

#include "platform/ui/Widget.h"

#include <optional>

namespace ui {

// A window onto the widgets below it: they are clipped to its rectangle and moved by its scroll
// offset (pixels, positive looks further right and down). Dragging a press that started inside
// it, or the wheel over it, scrolls it along the allowed axes, never past the content's edges.
class ScrollView : public Widget {
public:
    static constexpr float PixelsPerStep = 40.0f;

    bool horizontal = false;
    bool vertical = true;
    Vector2 offset;

    void ScrollBy(Vector2 delta);
    // A finger moved by this much: the content follows it.
    void Drag(Vector2 fingerMove) { ScrollBy({-fingerMove.x, -fingerMove.y}); }
    // What lies below, as laid out at no scroll; none when empty.
    std::optional<PixelRect> Content() const { return content_; }

    bool ClipsChildren() const override { return true; }
    Vector2 ChildShift() const override { return offset; }
    void ChildrenLaidOut(std::optional<PixelRect> bounds) override;

private:
    std::optional<PixelRect> content_;
};

}  // namespace ui
