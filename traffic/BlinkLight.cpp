/*
 * Switches all its halos together from one time stamp.
 */
#include "traffic/BlinkLight.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(BlinkLight, FIELD(halos), FIELD(last_update))

void BlinkLight::OnLateFrame()
{
    // Restarting the cycle first makes the elapsed time 0, so the halos go dark in this same
    // frame.
    if (Clock::Time() - last_update > CycleSeconds) last_update = Clock::Time();
    const bool lit = Clock::Time() - last_update > DarkSeconds;
    for (const Ref<SceneObject>& halo : halos) {
        if (halo && halo->ActiveSelf() != lit) halo->SetActive(lit);
    }
}
