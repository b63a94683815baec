#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class TextInput;
}

// Behaviour of a single-line text input of the menus: one line of label, and the focus let go
// once something real was entered.
class TextInput : public Component {
public:
    Ref<ui::TextInput> mInput;

    void OnStart() override;
    // An input holding only colour or symbol codes keeps the focus: there is nothing to send yet.
    void OnSubmit();
};
