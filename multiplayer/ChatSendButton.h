#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Gameplay_GPGS;
class Multiplayer_Gameplay;

// The chat panel's send control: one panel serves both kinds of play, so a click sends the typed
// line to the game server while server play is connected, else to the room.
class ChatSendButton : public Component {
public:
    Ref<Gameplay_GPGS> room;
    Ref<Multiplayer_Gameplay> server;

    void OnClick() override;
};
