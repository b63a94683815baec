/*
 * Rebuilds the matrix in every late frame from the object's position alone; its rotation plays no
 * part.
 */
#include "traffic/LightmapperObjectUV.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"

REGISTER_COMPONENT(LightmapperObjectUV, FIELD(fudgeScale), FIELD(theObject), FIELD(terrainSize))

void LightmapperObjectUV::OnCreate()
{
    if (!theObject) theObject = &Owner();
}

void LightmapperObjectUV::OnLateFrame()
{
    if (!theObject) return;
    // With a fudgeScale of 1 the scale is terrainSize itself.
    lightmapMatrix_ = Matrix4::TRS(theObject->transform().Position(), Quaternion::FromEuler(90, 0, 0), terrainSize * fudgeScale);
}
