#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SceneObject;

// Gives a pad's selection focus to one of the menu's buttons (only while the menu counts a pad
// as connected), so that the pad's confirm presses it.
class GamepadButtonsMenu : public Component {
public:
    std::vector<Ref<SceneObject>> buttons;

    void SetActiveBtn(int i);
};
