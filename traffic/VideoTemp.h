#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// A camera for a promotional shot: it circles its target, looking at it, at a walking pace.
class VideoTemp : public Component {
public:
    static constexpr float SideSpeed = 1.2f; // m/s

    Ref<SceneObject> target;
    bool reverse = false; // to the left

    void OnFrame() override;
};
