#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// A rotating beacon on a police car: its reflector turns about the vertical axis, and its light
// pool is thrown only while the game runs.
class BeaconLight : public Component {
public:
    static constexpr float DegreesPerSecond = 450;

    Ref<SceneObject> reflektor; // the child "reflektor"
    float angle = 0;
    Ref<SceneObject> projector;

    void OnCreate() override;
    void OnLateFrame() override;
};
