#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// The orbit around the truck (camera mode 0). Its drag, pinch and follow movement come with the
// camera rigs; the trailer coupling already sets how far out it wants to be.
class CamTouchExt : public Component {
public:
    Ref<SceneObject> target;       // what the camera circles
    float distance = 10;           // wanted distance from the target, m
    bool trailer_attached = false; // a trailer is coupled
};
