#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Label.h"

#include <string>
#include <string_view>

namespace ui {

// One line of typed text. It has the focus while its object is the selected one (a press on it
// selects it); typed text and Return reach it through the UI. Control characters (line breaks,
// tabs, escapes) are dropped, and at most characterLimit characters (code points, never a part
// of one) are kept (0: no limit). Its label shows the value, or the
// placeholder while the value is empty and the input has no focus.
class TextInput : public Component {
public:
    std::string value;
    int characterLimit = 0;
    Ref<Label> label;  // none: the label on this object
    std::string placeholder;

    Event onSubmit;
    // The value changed (typing, deleting, SetValue).
    Event onChange;

    bool Focused() const;
    void Focus();
    // Takes the focus away, when it has it.
    void RemoveFocus();

    void SetValue(std::string_view text);
    void Insert(std::string_view utf8);
    void DeleteBackward();
    // Announces the value (Return).
    void Submit() { onSubmit.Invoke(); }
    // The value without colour and style codes, as names and chat lines are kept.
    std::string StrippedValue() const;

    void OnLateFrame() override;

private:
    // Appends what fits; true when the value grew.
    bool Append(std::string_view utf8);
};

// Characters (code points) of a UTF-8 text.
size_t CountCharacters(std::string_view utf8);

}  // namespace ui
