/*
 * Copies the target's world position and rotation in the late pass; without a target the camera
 * stays put.
 */
#include "truck/CamFixed.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CamFixed, FIELD(target))

void CamFixed::OnLateFrame()
{
    if (!target) return;
    const Transform& aim = target->transform();
    transform().SetPositionAndRotation(aim.Position(), aim.Rotation());
}
