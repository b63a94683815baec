#include "multiplayer/ChatSendButton.h"

#include "multiplayer/Gameplay_GPGS.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(ChatSendButton, FIELD(room))

void ChatSendButton::OnClick()
{
    if (room) room->SendChatMsg();
}
