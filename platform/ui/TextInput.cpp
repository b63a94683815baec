/*
 * Edits one line of UTF-8 text by whole code points and shows it through a label. SetValue and
 * Insert both go through Append, which filters and limits the text, and onChange fires only when
 * the value ends up different. Focus is not stored here: it is the UI system's selection compared
 * with this object.
 */
#include "platform/ui/TextInput.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UiSystem.h"

namespace ui {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Line breaks, tabs, escapes, delete and the C1 controls: keys that reach the text stream but are
// no characters of a one-line text.
bool IsControlCharacter(std::string_view character)
{
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return first < 0x20 || first == 0x7F;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0, the no-break space, is kept.
    return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

size_t CountCharacters(std::string_view utf8)
{
    size_t count = 0;
    for (char c : utf8) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

bool TextInput::Focused() const { return UiSystem::Current().Selected() == &Owner(); }

void TextInput::Focus() { UiSystem::Current().SetSelected(&Owner()); }

void TextInput::RemoveFocus()
{
    if (Focused()) UiSystem::Current().ClearSelected();
}

void TextInput::SetValue(std::string_view text)
{
    // The text passed in must not be a view of value itself, which is emptied before the text is
    // read.
    const std::string before = std::move(value);
    value.clear();
    Append(text);
    if (value != before) onChange.Invoke();
}

void TextInput::Insert(std::string_view utf8)
{
    if (Append(utf8)) onChange.Invoke();
}

bool TextInput::Append(std::string_view utf8)
{
    const size_t before = value.size();
    size_t count = CountCharacters(value);
    for (size_t i = 0; i < utf8.size();) {
        // Takes a first byte with its continuation bytes, so a character is kept or dropped whole.
        size_t length = 1;
        while (i + length < utf8.size() && IsContinuationByte(utf8[i + length])) ++length;
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (IsControlCharacter(character)) continue;
        // With a limit of 5 and 4 characters present, "xyz" adds only the x.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        value += character;
        ++count;
    }
    return value.size() != before;
}

void TextInput::DeleteBackward()
{
    if (value.empty()) return;
    while (!value.empty() && IsContinuationByte(value.back())) value.pop_back();
    // The continuation bytes are gone by now and this removes the first byte: C3 A9 loses A9 above
    // and C3 here.
    if (!value.empty()) value.pop_back();
    onChange.Invoke();
}

std::string TextInput::StrippedValue() const { return Markup::Strip(value); }

void TextInput::OnLateFrame()
{
    Label* shown = label ? label.Get() : GetComponent<Label>();
    if (shown) shown->text = value.empty() && !Focused() ? placeholder : value;
}

}  // namespace ui

REGISTER_COMPONENT(ui::TextInput, FIELD(value), FIELD(characterLimit), FIELD(label), FIELD(placeholder))
