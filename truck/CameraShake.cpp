/*
 * Draws four separate noise values a frame, a big and a small one for each axis, and places the
 * camera at their weighted sum from its starting point.
 */
#include "truck/CameraShake.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CameraShake, FIELD(bigRadius), FIELD(bigSpeed), FIELD(smallRadius), FIELD(smallSpeed))

void CameraShake::OnStart()
{
    myTransform = Owner();
    initPos = transform().Position();
    noiseBigX = Noise(bigSpeed);
    noiseBigY = Noise(bigSpeed);
    noiseSmallX = Noise(smallSpeed);
    noiseSmallY = Noise(smallSpeed);
}

void CameraShake::OnFrame()
{
    if (!myTransform) return;
    const float bigX = noiseBigX.Next();
    const float smallX = noiseSmallX.Next();
    const float bigY = noiseBigY.Next();
    const float smallY = noiseSmallY.Next();
    // Measured from the starting point, not the last position, so the wobble cannot drift away.
    myTransform->transform().SetPosition(initPos + Vector3{bigX * bigRadius + smallX * smallRadius, bigY * bigRadius + smallY * smallRadius, 0});
}
