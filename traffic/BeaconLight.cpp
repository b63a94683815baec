/*
 * Turns a reflector in every late frame and switches the projector off while the game is paused.
 */
#include "traffic/BeaconLight.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

#include <cmath>

REGISTER_COMPONENT(BeaconLight, FIELD(reflektor), FIELD(angle), FIELD(projector))

void BeaconLight::OnCreate()
{
    if (Transform* found = transform().Find("reflektor")) reflektor = &found->Owner();
    angle = 0;
}

// At 450 degrees a second a frame of 0.02 s adds 9 degrees, so an angle of 355 wraps to 4.
void BeaconLight::OnLateFrame()
{
    // Kept within a turn, so hours of driving lose no precision.
    angle = std::fmod(angle + DegreesPerSecond * Clock::Delta(), 360.0f);
    if (reflektor) reflektor->transform().SetLocalRotation(Quaternion::FromEuler(0, angle, 0));
    const bool shining = !MainGameplay::paused;
    if (projector && projector->ActiveSelf() != shining) projector->SetActive(shining);
}
