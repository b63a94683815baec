/*
 * Keeps two sets of camera matrices, this frame's and the last one's.
 */
#include "traffic/CameraInfo.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

REGISTER_COMPONENT(CameraInfo)

void CameraInfo::OnLateFrame()
{
    const Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    // The old values must be saved before the new ones are read, or both sets would describe the
    // same frame.
    previousViewMatrix = viewMatrix;
    previousProjectionMatrix = projectionMatrix;
    previousViewProjectionMatrix = viewProjectionMatrix;
    viewMatrix = camera->ViewMatrix();
    projectionMatrix = camera->ProjectionMatrix();
    viewProjectionMatrix = projectionMatrix * viewMatrix;
}
