#pragma once

// What a player must see in a captured picture, read from a few regions rather than exact pixels:
// software renderers' edges and the world's details vary, the broad picture does not.

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/PixelRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace picture {

// Texture rows count from the bottom; these helpers take screen rectangles from the top left.
inline Color32 At(const Texture& frame, int x, int y) { return frame.GetPixel32(x, frame.Height() - 1 - y); }

inline ui::PixelRect Clamped(const Texture& frame, ui::PixelRect rect)
{
    return rect.Intersect({0, 0, frame.Width(), frame.Height()});
}

struct Summary {
    float r = 0, g = 0, b = 0; // mean, 0..1
    float brightness = 0;
    int colours = 0;           // distinct colours, quantised to 5 bits a channel
};

inline Summary Summarise(const Texture& frame, ui::PixelRect rect)
{
    rect = Clamped(frame, rect);
    Summary s;
    std::set<uint32_t> colours;
    double r = 0, g = 0, b = 0;
    for (int y = rect.y; y < rect.Bottom(); ++y) {
        for (int x = rect.x; x < rect.Right(); ++x) {
            const Color32 c = At(frame, x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            colours.insert((uint32_t(c.r >> 3) << 10) | (uint32_t(c.g >> 3) << 5) | uint32_t(c.b >> 3));
        }
    }
    const double n = std::max(1, rect.width * rect.height) * 255.0;
    s.r = static_cast<float>(r / n);
    s.g = static_cast<float>(g / n);
    s.b = static_cast<float>(b / n);
    s.brightness = (s.r + s.g + s.b) / 3;
    s.colours = static_cast<int>(colours.size());
    return s;
}

// The share of the rectangle's pixels whose colour changed by more than the step in some channel.
inline float ChangedShare(const Texture& a, const Texture& b, ui::PixelRect rect, int step = 24)
{
    rect = Clamped(a, rect);
    int changed = 0;
    for (int y = rect.y; y < rect.Bottom(); ++y) {
        for (int x = rect.x; x < rect.Right(); ++x) {
            const Color32 p = At(a, x, y), q = At(b, x, y);
            if (std::abs(p.r - q.r) > step || std::abs(p.g - q.g) > step || std::abs(p.b - q.b) > step) ++changed;
        }
    }
    return static_cast<float>(changed) / static_cast<float>(std::max(1, rect.width * rect.height));
}

inline float ColourDistance(const Summary& a, const Summary& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

} // namespace picture
