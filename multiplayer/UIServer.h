#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class Multiplayer_Main;
namespace ui {
class Label;
class Sprite;
}

// One row of the server list: the server's name, players and address. A press chooses the row,
// or gives the choice up when it is already chosen.
class UIServer : public Component {
public:
    static constexpr int DefaultPort = 7070;

    Ref<Multiplayer_Main> multiplayer_main;
    int id = 0;
    Ref<ui::Sprite> background_img;
    Ref<ui::Label> label_name;
    Ref<ui::Label> label_players;
    Ref<ui::Label> label_ip;
    std::string ip; // as listed, with the mapped-address prefix
    int port = DefaultPort;
    bool selected = false;

    // Keeps the address whole and shows it without its 7-character prefix.
    void Setup(const std::string& name, const std::string& players, const std::string& ip, int id, int port);
    void Select();
    void Unselect();

    void OnClick() override;
};
