#pragma once

#include "platform/math/Vector2.h"

#include <algorithm>

namespace ui {

// A rectangle of whole screen pixels: (x, y) is its top-left corner, y grows downwards.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // Left and top edges inside, right and bottom outside, so neighbours never share a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < Right() && p.y >= y && p.y < Bottom(); }

    PixelRect Intersect(const PixelRect& o) const
    {
        const int left = std::max(x, o.x), top = std::max(y, o.y);
        const int right = std::min(Right(), o.Right()), bottom = std::min(Bottom(), o.Bottom());
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    PixelRect Grown(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace ui
