#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Makes the widget on its object take presses: the press lands on the topmost shown widget
// whose rectangle (grown by padding) and clip hold the point. A disabled hit box, an inactive
// object or a button that is not interactable lets presses through to what lies below.
class HitBox : public Component {
public:
    int padding = 0;

    bool AcceptsPresses() const;
};

}  // namespace ui
