/*
 * Registers the component's fields under their names and, on enabling, copies them over the
 * current renderer's settings.
 */
#include "platform/render/SceneSettings.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/RenderWorld.h"


REGISTER_ENUM(FogMode, {"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2})
REGISTER_COMPONENT(SceneSettings, FIELD(fog), FIELD(fogColor), FIELD(fogMode), FIELD(fogDensity), FIELD(fogStart),
                   FIELD(fogEnd), FIELD(ambientColor), FIELD(skybox))

void SceneSettings::OnEnable()
{
    // A one-time copy: later changes to these fields reach the renderer only when OnEnable runs
    // again, and the sky gradient and sun are left as they were.
    RenderSettings& target = RenderSettings::Current();
    target.fog = fog;
    target.fogColor = fogColor;
    target.fogMode = fogMode;
    target.fogDensity = fogDensity;
    target.fogStart = fogStart;
    target.fogEnd = fogEnd;
    target.ambientColor = ambientColor;
    target.skybox = skybox;
}
