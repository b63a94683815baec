/*
 * Each frame puts the camera at a fresh random offset from its rest position until the duration
 * runs out. Offsets start from `originalPos`, not the current position, so they never add up.
 */
#include "truck/CamShake.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/RandomPoint.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CamShake, FIELD(camTransform), FIELD(shakeDuration), FIELD(shakeAmount), FIELD(decreaseFactor),
                   FIELD(originalPos))

void CamShake::OnCreate()
{
    if (!camTransform) camTransform = Owner();
}

void CamShake::OnEnable()
{
    if (camTransform) originalPos = camTransform->transform().LocalPosition();
}

void CamShake::OnFrame()
{
    if (!camTransform) return;
    Transform& shaken = camTransform->transform();
    if (shakeDuration > 0) {
        shaken.SetLocalPosition(originalPos + RandomPoint::InsideUnitSphere() * shakeAmount);
        // With a `decreaseFactor` of 2, a duration of 1 lasts half a second.
        shakeDuration -= Clock::Delta() * decreaseFactor;
    } else {
        shakeDuration = 0;
        // Also runs on every idle frame, so local moves made elsewhere are overwritten.
        shaken.SetLocalPosition(originalPos);
    }
}
