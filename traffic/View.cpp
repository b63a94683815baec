/*
 * Aims again each frame at the target's current position; without a target the rotation stays.
 */
#include "traffic/View.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(View, FIELD(Target))

void View::OnFrame()
{
    if (Target) transform().LookAt(Target->transform().Position(), Vector3::up);
}
