/*
 * Shows a listed server and tracks whether its row is chosen; a second press only unselects it
 * here, without telling multiplayer_main.
 */
#include "multiplayer/UIServer.h"

#include "multiplayer/Multiplayer_Main.h"
#include "platform/engine/ComponentType.h"
#include "platform/math/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

REGISTER_COMPONENT(UIServer, FIELD(multiplayer_main), FIELD(id), FIELD(background_img), FIELD(label_name),
                   FIELD(label_players), FIELD(label_ip), FIELD(ip), FIELD(port), FIELD(selected))

void UIServer::Setup(const std::string& name, const std::string& players, const std::string& ipText, int rowId, int rowPort)
{
    id = rowId;
    port = rowPort;
    ip = ipText;
    if (label_name) label_name->text = name;
    if (label_players) label_players->text = players;
    // substr throws when it starts past the end, so an address shorter than the prefix shows as
    // empty; ip keeps the full text.
    if (label_ip) label_ip->text = ipText.size() > Multiplayer_Main::MappedPrefixLength ? ipText.substr(Multiplayer_Main::MappedPrefixLength) : "";
}

void UIServer::Select()
{
    if (background_img) background_img->color = Color::green;
    selected = true;
}

void UIServer::Unselect()
{
    if (background_img) background_img->color = Color::white;
    selected = false;
}

void UIServer::OnClick()
{
    if (selected) {
        Unselect();
        return;
    }
    // Select comes after the call, so this row ends marked whatever SelectServer does to it.
    if (multiplayer_main) multiplayer_main->SelectServer(id);
    Select();
}
