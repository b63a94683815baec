#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/keyboard/KeyboardType.h"

#include <string>
#include <string_view>

class SceneObject;
namespace ui {
class TextInput;
}

// The on-screen keyboard: a text being typed in an overlay over everything else. Open returns a
// weak handle; the caller reads active, done, canceled and text each frame. An ended keyboard
// stays readable until the next keyboard opens or the next scene loads, and reads as none after.
// One keyboard at a time: opening another, or a scene load, ends the open one as cancelled. A
// cancelled keyboard keeps its last text, which the caller must not use.
class Keyboard : public Component {
public:
    static constexpr int DefaultCharacterLimit = 64;

    static Ref<Keyboard> Open(std::string_view text, KeyboardType type = KeyboardType::Default,
                              int characterLimit = DefaultCharacterLimit);
    // The open keyboard, or none.
    static Keyboard* Current();

    // Read by the caller; the keyboard sets them.
    bool active = false;
    bool done = false;
    bool canceled = false;
    std::string text;
    KeyboardType type = KeyboardType::Default;
    int characterLimit = DefaultCharacterLimit;

    // Enter or OK.
    void Finish() { End(true); }
    // Escape or Cancel.
    void Cancel() { End(false); }

    // The overlay while open; none once ended.
    SceneObject* Overlay() const;

    void OnFrame() override;
    void OnDestroy() override;

private:
    friend class KeyboardModule;
    void Start(std::string_view initialText);
    void End(bool isDone);
    void TakeText();

    Ref<SceneObject> overlay_;
    Ref<ui::TextInput> input_;
};
