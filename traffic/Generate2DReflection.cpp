/*
 * Puts the fixed cube map into the material's "_Cube" slot once, at start; without a material
 * nothing happens.
 */
#include "traffic/Generate2DReflection.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Generate2DReflection, FIELD(useRealtimeReflection), FIELD(textureSize), FIELD(mask),
                   FIELD(reflectingMaterial), FIELD(staticCubemap))

void Generate2DReflection::OnStart()
{
    if (reflectingMaterial) reflectingMaterial->SetTexture("_Cube", staticCubemap);
}
