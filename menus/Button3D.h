#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Camera;

// A tuning button standing on the garage model: a tap on it opens its group's list. It keeps
// facing the garage camera.
class Button3D : public Component {
public:
    static constexpr int Layer = 12;

    int group_id = 0; // the tuning group whose list it opens
    Ref<Camera> garage_cam;

    void OnCreate() override;
    void OnLateFrame() override;
};
