#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// Keeps looking at a target, upright in the world.
class View : public Component {
public:
    Ref<SceneObject> Target;

    void OnFrame() override;
};
