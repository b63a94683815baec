#include "career/LoadGameplay.h"

#include "career/Level.h"
#include "platform/engine/ComponentType.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"

REGISTER_COMPONENT(LoadGameplay)

void LoadGameplay::OnStart()
{
    // Memory is freed as objects go; releasing the unused content is all the collecting there is.
    Resources::ReleaseUnused();
    if (Level::loadGame == 1) {
        Level::showads = 0;
        Scenes::Load("Gameplay", LoadSceneMode::Single);
    } else {
        Level::showads = 1;
        Scenes::Load("MainMenu", LoadSceneMode::Single);
    }
}
