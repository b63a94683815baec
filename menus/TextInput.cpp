#include "menus/TextInput.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

REGISTER_COMPONENT(TextInput)

void TextInput::OnStart()
{
    mInput = Owner().GetComponent<ui::TextInput>();
    if (!mInput) return;
    ui::Label* label = mInput->label ? mInput->label.Get() : Owner().GetComponent<ui::Label>();
    if (label) label->maxLines = 1;
    // Tied to this component: once it is gone the input no longer calls it.
    mInput->onSubmit.Add([this] { OnSubmit(); }, this);
}

void TextInput::OnSubmit()
{
    if (mInput && !mInput->StrippedValue().empty()) mInput->RemoveFocus();
}
