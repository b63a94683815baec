#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class MainMenu_GPGS;
namespace ui {
class Label;
class Picture;
class Sprite;
}

// One row of the lobby's job board: a job from one city to another, its cargo's trailer and its
// reward. A press chooses it, or lets it go again.
class UIJobMenu : public Component {
public:
    static constexpr const char* TrailerPicturePath = "Trailers_Pics/trailer";

    Ref<MainMenu_GPGS> mp_gpgs;
    int id = 0;
    Ref<ui::Sprite> background_img;
    Ref<ui::Label> from_city, dest_city, reward_label;
    Ref<ui::Picture> trailer_texture;
    int from_city_id = 0;
    int dest_city_id = 0;
    int cargo_id = 0;
    int reward = 0;
    bool selected = false;

    void Setup(int rowId, int from, int dest, int cargo, int rowReward);
    void Select();
    void Unselect();
    // The picture's resource path of the row's cargo.
    std::string TrailerPicture() const { return TrailerPicturePath + std::to_string(cargo_id); }

    void OnClick() override;
};
