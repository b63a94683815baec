#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PixelRect.h"

#include <cstdint>
#include <optional>
#include <vector>

class SceneObject;

namespace ui {

class HitBox;
class Widget;

// Places every widget under the given roots in screen pixels and sorts them into draw order.
class LayoutPass {
public:
    struct Entry {
        Ref<Widget> widget;
        Ref<HitBox> hitBox;  // none when the object takes no presses
    };

    void Run(const std::vector<SceneObject*>& roots, PixelRect screen, std::uint64_t passNumber);
    // Bottom first.
    const std::vector<Entry>& InDrawOrder() const { return entries_; }

private:
    struct Frame {
        float x = 0, y = 0, width = 0, height = 0;  // the rectangle children anchor to
        Vector2 scale{1, 1};
        float alpha = 1;
        PixelRect clip;
        std::vector<int> group;
    };

    std::optional<PixelRect> Visit(SceneObject& object, const Frame& parent);
    void Place(Widget& widget, const Frame& parent, Vector2 offset, Vector2 localScale, Frame& frame) const;

    std::vector<Entry> entries_;
    std::vector<std::pair<std::vector<int>, int>> orders_;  // group and depth, parallel to entries_ while sorting
    std::uint64_t pass_ = 0;
};

}  // namespace ui
