#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Gameplay_GPGS;

// The chat panel's send control: a click sends the typed line to the room.
class ChatSendButton : public Component {
public:
    Ref<Gameplay_GPGS> room;

    void OnClick() override;
};
