#pragma once

#include "platform/engine/Component.h"

// The ears of the scene, usually on the camera. Exactly one should be active; with more, the
// first one enabled is heard and a warning says so. Volume and pause are global, as the game's
// settings and pause menu expect, and belong to the current engine.
class AudioListener : public Component {
public:
    static float Volume();
    // 0 to 1.
    static void SetVolume(float volume);
    static bool Paused();
    // Holds every source except those that ignore the listener's pause.
    static void SetPaused(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};
