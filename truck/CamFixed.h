#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// A camera held at an anchor: after every frame's other work it takes the target's pose.
class CamFixed : public Component {
public:
    Ref<SceneObject> target;

    void OnLateFrame() override;
};
