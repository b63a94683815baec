#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

#include <vector>

class AudioClip;
class SceneObject;

// Lightning in a storm: now and then a flash, and a moment later a roll of thunder. Runs while
// the component is enabled (under the rain, while it rains).
class Lightning : public Component {
public:
    static constexpr float ThunderDelayMin = 0.25f;
    static constexpr float ThunderDelayMax = 2.0f;

    float offMin = 5, offMax = 30; // seconds between flashes
    float onMin = 0.05f, onMax = 0.1f; // how long the flash stays after the thunder starts
    Ref<SceneObject> lightning;
    std::vector<Ref<AudioClip>> Thunder;

    void OnEnable() override;
    void OnDisable() override;

private:
    Task Storm();
    void Flash(bool on);
    void PlayThunder();

    TaskHandle storm_;
};
