#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Multiplayer_Main;

// The server list's join control: a click joins the typed address or the chosen row.
class JoinServerButton : public Component {
public:
    Ref<Multiplayer_Main> multiplayer;

    void OnClick() override;
};
