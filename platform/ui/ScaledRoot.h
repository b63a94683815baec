#pragma once

#include "platform/ui/Panel.h"

#include <algorithm>

namespace ui {

// The top of a HUD laid out for a screen referenceHeight pixels high: it fills its parent (the
// screen) and scales every size and offset below it by its height over the reference, so the
// layout keeps its proportions at any resolution. Anchors still follow the real screen's edges.
// With a reference width too, the scale is the smaller of the two ratios, so a layout made for a
// wide screen still fits across a narrower one. A reference of 0 or less leaves that side out;
// none at all leaves pixels as they are.
class ScaledRoot : public Panel {
public:
    int referenceHeight = 720;
    int referenceWidth = 0;

    float ChildScale(const PixelRect& ownRect) const override
    {
        const bool byHeight = referenceHeight > 0, byWidth = referenceWidth > 0;
        const float height = byHeight ? static_cast<float>(ownRect.height) / static_cast<float>(referenceHeight) : 0.0f;
        const float width = byWidth ? static_cast<float>(ownRect.width) / static_cast<float>(referenceWidth) : 0.0f;
        if (byHeight && byWidth) return std::min(height, width);
        if (byHeight) return height;
        return byWidth ? width : 1.0f;
    }
};

}  // namespace ui
