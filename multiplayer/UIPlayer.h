#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <string>

class Player;
namespace ui {
class Label;
}

// One row of the server play's player list: a player's name, money and experience.
class UIPlayer : public Component {
public:
    Ref<Player> player;
    Ref<ui::Label> val_username;
    Ref<ui::Label> val_money;
    Ref<ui::Label> val_xp;

    void Setup(const std::string& username, int32_t xp, int32_t money);
};
