#pragma once

#include "platform/ui/Panel.h"

namespace ui {

// The top of a HUD laid out for a screen referenceHeight pixels high: it fills its parent (the
// screen) and scales every size and offset below it by its height over the reference, so the
// layout keeps its proportions at any resolution. Anchors still follow the real screen's edges.
// A reference of 0 or less leaves pixels as they are.
class ScaledRoot : public Panel {
public:
    int referenceHeight = 720;

    float ChildScale(const PixelRect& ownRect) const override
    {
        return referenceHeight > 0 ? static_cast<float>(ownRect.height) / static_cast<float>(referenceHeight) : 1.0f;
    }
};

}  // namespace ui
