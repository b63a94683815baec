#include "platform/keyboard/Keyboard.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/keyboard/KeyboardModule.h"
#include "platform/keyboard/KeyboardOverlay.h"
#include "platform/ui/TextInput.h"

Ref<Keyboard> Keyboard::Open(std::string_view text, KeyboardType type, int characterLimit)
{
    return Engine::Current().Module<KeyboardModule>().Open(text, type, characterLimit);
}

Keyboard* Keyboard::Current()
{
    const auto* module = Engine::Current().FindModule<KeyboardModule>();
    return module ? module->Current() : nullptr;
}

SceneObject* Keyboard::Overlay() const { return overlay_.Get(); }

void Keyboard::Start(std::string_view initialText)
{
    const KeyboardOverlay overlay = KeyboardOverlay::Build(*this);
    overlay_ = overlay.root;
    input_ = overlay.input;
    input_->SetValue(initialText);
    input_->onSubmit.Add([this] { Finish(); }, this);
    input_->Focus();
    active = true;
    TakeText();
}

void Keyboard::OnFrame()
{
    if (!active) return;
    // Read past the withholding: the keyboard is what owns the keys.
    if (Input::Module().Frame().Pressed({Key::Escape, 0})) {
        Cancel();
        return;
    }
    TakeText();
    // A press on the dimmed screen takes the selection; the text keeps the focus all the same.
    if (ui::TextInput* input = input_.Get(); input && !input->Focused()) input->Focus();
}

void Keyboard::OnDestroy()
{
    // Destroyed while open (its scene torn down by hand): the keys go back to the game.
    if (!active) return;
    active = false;
    canceled = true;
    if (auto* module = Engine::Current().FindModule<KeyboardModule>()) module->Ended(*this);
}

void Keyboard::End(bool isDone)
{
    if (!active) return;
    TakeText();
    active = false;
    done = isDone;
    canceled = !isDone;
    if (ui::TextInput* input = input_.Get()) input->RemoveFocus();
    if (SceneObject* overlay = overlay_.Get()) {
        overlay->SetActive(false);
        Destroy(overlay);
    }
    overlay_.Reset();
    input_.Reset();
    Engine::Current().Module<KeyboardModule>().Ended(*this);
}

void Keyboard::TakeText()
{
    if (const ui::TextInput* input = input_.Get()) text = input->value;
}
