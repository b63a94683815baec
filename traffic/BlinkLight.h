#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SceneObject;

// A warning lamp: its halos are dark for the first 0.65 s of every 1.15 s and lit for the rest.
class BlinkLight : public Component {
public:
    static constexpr float DarkSeconds = 0.65f;
    static constexpr float CycleSeconds = 1.15f;

    std::vector<Ref<SceneObject>> halos;
    float last_update = 0;

    void OnLateFrame() override;
};
