#include "truck/CameraController.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "truck/CamTouchExt.h"

REGISTER_COMPONENT(CameraController, FIELD(curr_cam), FIELD(cam_exterior))

void CameraController::NextCamera()
{
    // Will step through the exterior, cab and other camera modes.
}

void CameraController::UpdateTargets()
{
    // Will point the camera rigs at the current truck's anchors.
}

void CameraController::ZoomTrailer(bool zoomout)
{
    if (curr_cam != 0 || !cam_exterior) return;
    cam_exterior->distance = zoomout ? TrailerDistance : SoloDistance;
    cam_exterior->trailer_attached = zoomout;
}
