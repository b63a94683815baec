/*
 * Routes a click to one of two chat senders, and does nothing when the server is not connected and
 * no room is set.
 */
#include "multiplayer/ChatSendButton.h"

#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/Multiplayer_Gameplay.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(ChatSendButton, FIELD(room), FIELD(server))

void ChatSendButton::OnClick()
{
    if (server && server->Connected()) server->SendChatMessage();
    else if (room) room->SendChatMsg();
}
