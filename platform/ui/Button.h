#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Widget.h"

namespace ui {

enum class ButtonState { Default, Hover, Pressed, Disabled };

// Tints a widget by the state of the presses on its object (which needs a hit box): held down,
// under the mouse, or neither. A button that is not interactable shows its disabled colour and
// takes no presses. The tint sets red, green and blue and leaves the widget's alpha alone.
class Button : public Component {
public:
    Ref<Widget> target;  // none: the widget on this object
    Color defaultColor = Color::white;
    Color hoverColor{0.88f, 0.88f, 0.88f, 1};
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    bool interactable = true;

    ButtonState State() const;
    Color StateColor() const;

    void OnLateFrame() override;
};

}  // namespace ui
