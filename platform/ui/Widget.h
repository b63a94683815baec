#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/DrawCommand.h"
#include "platform/ui/PixelRect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

// What the last layout pass worked out for a widget.
struct WidgetLayout {
    PixelRect rect;
    PixelRect clip;
    float alpha = 1;          // own alpha times the enclosing panels'
    float scale = 1;          // the parents' and its own scale: sizes given in layout pixels are this many screen pixels
    std::vector<int> group;   // the depths of the enclosing panels, outermost first
    std::uint64_t pass = 0;   // the pass that placed it; 0: never
};

// The base of everything on screen. A widget sits in its parent widget's rectangle (or the
// screen's, at the top): its anchor is a point of that rectangle, (0, 0) the top-left corner and
// (1, 1) the bottom-right; the object's local position moves its pivot from there in pixels with
// x to the right and y up, scaled by the parents' scales; its pivot is the point of its own
// rectangle that lands there. Objects without a widget just pass their offset and scale on.
// Rotation is not applied. Draw order: by group first (the depths of the enclosing panels, from
// the outermost; loose widgets form the lowest group), then by depth, then in tree order.
class Widget : public Component {
public:
    int depth = 0;
    Color color = Color::white;
    float alpha = 1;
    int width = 100;
    int height = 100;
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchor{0.5f, 0.5f};
    // Takes the parent's rectangle (scaled by the object's scale about the pivot) instead of a size.
    bool fillParent = false;

    // Sets red, green and blue and keeps the colour's own alpha.
    void SetTint(Color tint) { color = {tint.r, tint.g, tint.b, color.a}; }
    void SetSize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
    }

    // Results of the last layout pass.
    const WidgetLayout& Layout() const { return layout_; }
    PixelRect ScreenRect() const { return layout_.rect; }
    PixelRect ClipRect() const { return layout_.clip; }
    float FinalAlpha() const { return layout_.alpha; }
    Color FinalColor() const { return color.WithAlpha(color.a * layout_.alpha); }
    // Placed by the latest pass: its object active, the widget enabled and not hidden.
    bool Shown() const;

    void OnEnable() override;
    void OnDisable() override;

    // Before the widget is placed each pass; false hides it and everything below it this pass.
    virtual bool PrepareForLayout() { return true; }
    // A screen point the pivot is pinned to, in place of anchor and position.
    virtual std::optional<Vector2> PinnedPivot() const { return std::nullopt; }
    // Panels pass their alpha on and start a drawing group of their own depth.
    virtual bool IsPanel() const { return false; }
    // Scroll views clip what lies below them and shift it by their scroll.
    virtual bool ClipsChildren() const { return false; }
    virtual Vector2 ChildShift() const { return Vector2::zero; }
    // Scales the sizes and offsets of everything below (a root that keeps a layout's proportions
    // on any screen).
    virtual float ChildScale(const PixelRect& /*ownRect*/) const { return 1; }
    // The pixels the laid-out widgets below this one cover, shift included; none when empty.
    virtual void ChildrenLaidOut(std::optional<PixelRect> /*bounds*/) {}

    virtual void AppendDrawCommands(DrawList& /*out*/) const {}

protected:
    // A command with this widget's rectangle, clip, final colour and identity filled in.
    DrawCommand MakeCommand(DrawKind kind) const;

private:
    friend class LayoutPass;
    WidgetLayout layout_;
};

}  // namespace ui
