#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SceneObject;

// Gives a pad's selection focus to one of the drive's buttons, so that the pad's confirm presses it.
class GamepadButtons : public Component {
public:
    std::vector<Ref<SceneObject>> buttons;

    // Only while the drive counts a pad as connected.
    void SetActiveBtn(int i);
};
