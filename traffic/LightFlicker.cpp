/*
 * Sets a light's intensity each frame from two sine waves of different speeds.
 */
#include "traffic/LightFlicker.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"

#include <cmath>

REGISTER_COMPONENT(LightFlicker)

float LightFlicker::IntensityAt(float x, float y, float time)
{
    // The sines add up to between -2 and 2, which makes the wave 0 to 1 and the result 1.5 to
    // 1.85.
    const float wave = (std::sin(x + time * 15.58213f) + std::sin(y + time * 6.4624f)) * 0.25f + 0.5f;
    return wave * 0.35f + 1.5f;
}

void LightFlicker::OnFrame()
{
    Light* light = GetComponent<Light>();
    if (!light) return;
    const Vector3 at = transform().Position();
    light->intensity = IntensityAt(at.x, at.y, Clock::Time());
}
