#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class MainMenu_GPGS;
namespace ui {
class Label;
}

// One row of the lobby's room list; a press joins the room while it has a free place.
class UIRoom : public Component {
public:
    Ref<MainMenu_GPGS> mp_script;
    std::string room_name;
    int room_players = 0;
    int room_maxplayers = 0;
    Ref<ui::Label> val_room_name, val_room_players, val_room_maxplayers;

    void Setup(const std::string& name, int players, int maxPlayers);

    void OnClick() override;
};
