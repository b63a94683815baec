#pragma once

#include "platform/engine/EngineModule.h"

#include <vector>

class AnimationPlayer;

// Moves every playing animation on after the frame's tasks and before the late frame, so late
// steps (cameras following an animated door) see this frame's pose.
class AnimationWorld final : public EngineModule {
public:
    void Add(AnimationPlayer& player);
    void Remove(AnimationPlayer& player);
    void AfterTasks() override;

private:
    std::vector<AnimationPlayer*> players_;
};
