/*
 * Takes the target's position late in the frame and looks straight down, turned to the target's
 * heading.
 */
#include "truck/CamTopDown.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Quaternion.h"

REGISTER_COMPONENT(CamTopDown, FIELD(target), FIELD(rotation), FIELD(speed))

void CamTopDown::OnLateFrame()
{
    if (!target) return;
    const Transform& aim = target->transform();
    const Vector3 heading = aim.EulerAngles();
    // The fixed 90 replaces the target's own pitch, so slopes do not tilt the view.
    rotation = {90, heading.y, heading.z};
    transform().SetPositionAndRotation(aim.Position(), Quaternion::FromEuler(rotation));
}

// Moves the camera at once instead of at the next late frame, leaving its rotation alone.
void CamTopDown::RescueRefresh()
{
    if (target) transform().SetPosition(target->transform().Position());
}
