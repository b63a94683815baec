#pragma once

#include "platform/engine/Component.h"

// Runs for one frame in the scene "LoadGameplay" between the menu and a drive: frees what nothing
// uses any more, then opens the drive or the main menu as Level.loadGame says.
class LoadGameplay : public Component {
public:
    void OnStart() override;
};
