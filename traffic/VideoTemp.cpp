/*
 * Faces the target first, then steps along its own right axis; turning again before each step
 * bends the straight steps into a circle.
 */
#include "traffic/VideoTemp.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(VideoTemp, FIELD(target), FIELD(reverse))

void VideoTemp::OnFrame()
{
    if (!target) return;
    transform().LookAt(target->transform().Position());
    transform().Translate(Vector3::right * (SideSpeed * Clock::Delta() * (reverse ? -1.0f : 1.0f)), Space::Self);
}
