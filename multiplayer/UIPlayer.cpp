/*
 * Writes a player's name and totals into the labels the row has, skipping missing ones: 1500 shows
 * as "1500 €" and 20 as "20 XP".
 */
#include "multiplayer/UIPlayer.h"

#include "multiplayer/Player.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Label.h"

REGISTER_COMPONENT(UIPlayer, FIELD(player), FIELD(val_username), FIELD(val_money), FIELD(val_xp))

void UIPlayer::Setup(const std::string& username, int32_t xp, int32_t money)
{
    if (val_username) val_username->text = username;
    if (val_money) val_money->text = std::to_string(money) + " €";
    if (val_xp) val_xp->text = std::to_string(xp) + " XP";
}
