#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class PauseMenu;
class SceneObject;
namespace ui {
class Label;
class Sprite;
}

// One option button of a garage tuning list: pressing it chooses its part, pressing it again
// while chosen removes the choice.
class TuningPart : public Component {
public:
    Ref<PauseMenu> pause_menu;
    int group_id = 0;
    int part_id = 0;
    int price = 0; // euros
    Ref<ui::Label> price_val;
    std::string nameplatetext; // the plate button's chosen text
    bool active = false;       // the option is chosen
    Ref<SceneObject> checkbox_on;
    Ref<ui::Sprite> paint_texture; // paint buttons only

    void Activate();
    void Deactivate();

    void OnCreate() override;
    void OnEnable() override;
    void OnPress(bool isDown) override;

protected:
    void ShowPrice();
};
