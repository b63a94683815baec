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
    // Will point the other rigs at their anchors too, with the cab state of the current mode.
    if (!cam_exterior || !veh_cameras) return;
    Transform* lookAt = veh_cameras->transform().Find("CameraLookAtPoint");
    cam_exterior->target = lookAt ? &lookAt->Owner() : veh_cameras.Get();
}

void CameraController::ZoomTrailer(bool zoomout)
{
    if (curr_cam != 0 || !cam_exterior) return;
    cam_exterior->distance = zoomout ? TrailerDistance : SoloDistance;
    cam_exterior->trailer_attached = zoomout;
}
