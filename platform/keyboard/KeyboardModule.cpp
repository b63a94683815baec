/*
 * Hands the keys over to a new keyboard and back when it ends. Every ending comes through Ended,
 * which moves the keyboard's object from open_ to ended_; the object is destroyed only at the next
 * Open or single scene load, so its result can still be read until then.
 */
#include "platform/keyboard/KeyboardModule.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputModule.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/ScreenModule.h"

KeyboardModule::KeyboardModule() : loader_(&Engine::Current().Module<SceneLoader>())
{
    loadListener_ = loader_->AddSingleLoadListener([this] { CancelForSceneLoad(); });
}

KeyboardModule::~KeyboardModule() { loader_->RemoveSingleLoadListener(loadListener_); }

Ref<Keyboard> KeyboardModule::Open(std::string_view text, KeyboardType type, int characterLimit)
{
    DropEnded();
    // Cancel calls back into Ended, which clears open_ and releases the keys, so this must come
    // before the new keyboard takes both.
    if (Keyboard* previous = open_.Get()) previous->Cancel();

    SceneObject& root = SceneObject::Create("Keyboard");
    Scenes::KeepAcrossLoads(root);
    Keyboard& keyboard = root.AddComponent<Keyboard>();
    keyboard.type = type;
    // Start builds the overlay from this limit, so it is set first.
    keyboard.characterLimit = characterLimit;
    open_ = &keyboard;
    OwnKeys(true);
    keyboard.Start(text);
    return open_;
}

void KeyboardModule::Ended(Keyboard& keyboard)
{
    // A keyboard that is not the open one must not release the keys of the one that is.
    if (open_.Get() != &keyboard) return;
    open_.Reset();
    ended_.emplace_back(&keyboard.Owner());
    OwnKeys(false);
}

void KeyboardModule::CancelForSceneLoad()
{
    DropEnded();
    if (Keyboard* open = open_.Get()) open->Cancel();
}

void KeyboardModule::DropEnded()
{
    for (const Ref<SceneObject>& object : ended_) Destroy(object);
    ended_.clear();
}

void KeyboardModule::OwnKeys(bool own)
{
    // Looked up, not made: a keyboard destroyed with the engine must not start modules again.
    Engine& engine = Engine::Current();
    if (auto* input = engine.FindModule<InputModule>()) input->SetKeysWithheld(own);
    else if (own) engine.Module<InputModule>().SetKeysWithheld(true);
    if (auto* screen = engine.FindModule<ScreenModule>()) screen->SetTextInputActive(own);
    else if (own) engine.Module<ScreenModule>().SetTextInputActive(true);
}
