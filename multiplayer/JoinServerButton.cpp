/*
 * Forwards a click to the linked multiplayer object; with none set, nothing happens.
 */
#include "multiplayer/JoinServerButton.h"

#include "multiplayer/Multiplayer_Main.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(JoinServerButton, FIELD(multiplayer))

void JoinServerButton::OnClick()
{
    if (multiplayer) multiplayer->JoinServer();
}
