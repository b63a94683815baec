#include "truck/CameraController.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(CameraController, FIELD(curr_cam))

void CameraController::NextCamera()
{
    // Will step through the exterior, cab and other camera modes.
}

void CameraController::UpdateTargets()
{
    // Will point the camera rigs at the current truck's anchors.
}

void CameraController::ZoomTrailer(bool /*on*/)
{
    // Will pull the exterior camera back for a truck with a trailer, or in again.
}
