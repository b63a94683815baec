#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// A camera that follows a target from behind at `distance`, swinging round after it as it turns
// and rising or sinking with it, and always looking at it.
class CarCamAround : public Component {
public:
    static constexpr float PositionSmoothing = 10; // per second

    Ref<SceneObject> target;
    float distance = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void OnCreate() override;
    void OnLateFrame() override;

private:
    float height_ = 0; // above the target, as placed
};
