/*
 * Lists a room and passes a press on to mp_script, working from the name and counts that Setup
 * stored.
 */
#include "multiplayer/UIRoom.h"

#include "multiplayer/MainMenu_GPGS.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Label.h"
#include "platform/ui/Markup.h"

REGISTER_COMPONENT(UIRoom, FIELD(mp_script), FIELD(room_name), FIELD(room_players), FIELD(room_maxplayers),
                   FIELD(val_room_name), FIELD(val_room_players), FIELD(val_room_maxplayers))

void UIRoom::Setup(const std::string& name, int players, int maxPlayers)
{
    room_name = name;
    room_players = players;
    room_maxplayers = maxPlayers;
    // Another player chose the name: it is shown as typed, never as colour or style codes.
    if (val_room_name) val_room_name->text = ui::Markup::Strip(name);
    if (val_room_players) val_room_players->text = std::to_string(players);
    if (val_room_maxplayers) val_room_maxplayers->text = std::to_string(maxPlayers);
}

void UIRoom::OnClick()
{
    // The counts are those of the last Setup: at 8 of 8 the press does nothing.
    if (room_players >= room_maxplayers) return;
    // Joins by the name as given; the label's stripped text might differ from it.
    if (mp_script) mp_script->ConnectRoom(room_name);
}
