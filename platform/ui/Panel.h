#pragma once

#include "platform/ui/Widget.h"

namespace ui {

// A group of widgets: its alpha multiplies everything below it, and its depth orders the whole
// group against its neighbours. It fills its parent unless told otherwise and draws nothing.
class Panel : public Widget {
public:
    Panel() { fillParent = true; }
    bool IsPanel() const override { return true; }
};

}  // namespace ui
