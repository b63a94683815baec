#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class SceneObject;

// Gives a pad's selection focus to one of the menu's buttons.
class GamepadButtonsMenu : public Component {
public:
    std::vector<Ref<SceneObject>> buttons;

    void SetActiveBtn(int i);
};
