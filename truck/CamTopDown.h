#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

class SceneObject;

// The overhead map view (camera mode 6): straight down from the anchor, the top of the picture
// toward the truck's heading. The controller makes the camera orthographic for it.
class CamTopDown : public Component {
public:
    Ref<SceneObject> target;
    Vector3 rotation{0, 1, 0}; // Euler angles of the view
    float speed = 20;          // not used by the movement

    void OnLateFrame() override;
    // Puts the camera at the anchor at once.
    void RescueRefresh();
};
