// The minimap's route to the running job's target.
#include "career/MainGameplay.h"

void MainGameplay::RecalculateMinimap(bool /*on*/)
{
    // Will route the minimap (and the pause map while it is shown) to the job's target.
}
