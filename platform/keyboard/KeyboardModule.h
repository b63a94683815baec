#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Ref.h"
#include "platform/keyboard/KeyboardType.h"

#include <string_view>
#include <vector>

class Keyboard;
class SceneLoader;
class SceneObject;

// Keeps one keyboard open at a time on the current engine. While one is open it owns the keys
// (the game's key, button and axis queries read released) and the system's text input runs.
class KeyboardModule final : public EngineModule {
public:
    KeyboardModule();
    ~KeyboardModule() override;
    KeyboardModule(const KeyboardModule&) = delete;
    KeyboardModule& operator=(const KeyboardModule&) = delete;

    Ref<Keyboard> Open(std::string_view text, KeyboardType type, int characterLimit);
    Keyboard* Current() const { return open_.Get(); }
    // Called by a keyboard as it ends.
    void Ended(Keyboard& keyboard);

private:
    void CancelForSceneLoad();
    // Keyboards that ended before now go; their handles read none.
    void DropEnded();
    void OwnKeys(bool own);

    // Made before this module, so it goes after it.
    SceneLoader* loader_ = nullptr;
    int loadListener_ = 0;
    Ref<Keyboard> open_;
    std::vector<Ref<SceneObject>> ended_;
};
