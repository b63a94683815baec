#pragma once

#include "platform/ui/ProgressBar.h"

namespace ui {

// A progress bar the player sets: while a pointer holds its object down, the value follows the
// pointer across the rectangle of the widget on its object (left 0, right 1).
class Slider : public ProgressBar {
public:
    void OnFrame() override;
};

}  // namespace ui
