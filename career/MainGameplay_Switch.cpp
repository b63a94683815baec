// Switching from one map scene to the next at a map edge.
#include "career/MainGameplay.h"

void MainGameplay::BeginSwitchMap(const std::string& /*mapId*/, int /*enterSpawnId*/)
{
    // Will cover the screen and start the switch to the map behind the edge.
}
