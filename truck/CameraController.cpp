/*
 * Keeps one current mode and brings the rigs, projection, truck visibility and HUD label in line
 * with it. NextCamera makes the whole change for a step through the cycle and stores the new mode.
 * For a newly linked truck, UpdateTargets first hands its anchors to the rigs and sets the cab
 * state, then GetCamera enables the rig of the mode. The trailer coupling and the roadside
 * viewpoint are kept apart from the mode, so both stay current while another view is on.
 */
#include "truck/CameraController.h"

#include "career/FlyPanel.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "truck/CamFixed.h"
#include "truck/CamFront.h"
#include "truck/CamTopDown.h"
#include "truck/CamTouchExt.h"
#include "truck/CamTouchInt.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCameras.h"

#include <string>

REGISTER_COMPONENT(CameraController, FIELD(cam_exterior), FIELD(cam_interior), FIELD(cam_fixed), FIELD(cam_front),
                   FIELD(cam_topdown), FIELD(cam_drop))

namespace {

// Beside the road ahead of the truck, from the front anchor, which faces back at the truck.
const Vector3 DropCamOffset{5, 1, -15};

} // namespace

void CameraController::OnCreate()
{
    cam = GetComponent<Camera>();
    tot_cams = Level::GetSimpleCamera() == 1 ? SimpleModes : AllModes;
    // A stored mode is never trusted as an index: one saved with eight modes may not exist now.
    const int stored = Level::GetCamera();
    // With the three simple modes a stored 6 is out of range and becomes the exterior orbit.
    curr_cam = stored >= 0 && stored < tot_cams ? stored : ExteriorMode;
    drop_camera_object = &SceneObject::Create("Drop Camera");
}

void CameraController::OnStart()
{
    // The drive start-up usually links the truck later, and applies the mode itself then.
    if (!veh_cameras) return;
    // The rigs get their targets before one of them is enabled, so it does not start on an old
    // truck's anchor.
    UpdateTargets();
    GetCamera();
}

void CameraController::OnFrame()
{
    // There is no test of the mode here: the viewpoint follows the truck in every view once the
    // links are set.
    if (!cam_drop || !drop_camera_object || !veh_cameras) return;
    Transform& viewpoint = drop_camera_object->transform();
    if (veh_cameras->interiorCamera) viewpoint.LookAt(veh_cameras->interiorCamera->transform().Position());
    if (Vector3::Distance(viewpoint.Position(), veh_cameras->transform().Position()) > DropCamRange) UpdateDropCam();
}

void CameraController::NextCamera()
{
    int next = curr_cam;
    switch (curr_cam) {
    case ExteriorMode:
        EnableOnly(cam_interior.Get(), true);
        // The new state is passed in because curr_cam still holds the old mode until the end of
        // the step.
        ApplyCabState(true);
        ShowDashboard(false);
        next = CabMode;
        break;
    case CabMode:
        if (cam_fixed) cam_fixed->target = FixedAnchor(TopMode);
        EnableOnly(cam_fixed.Get(), true);
        ApplyCabState(false);
        ShowDashboard(true);
        next = TopMode;
        break;
    case TopMode:
        // Setting 0 goes on to the front view and 1 closes the short cycle; with another value the
        // mode stays and only the label is written.
        if (Level::GetSimpleCamera() == 0) {
            EnableOnly(cam_front.Get());
            next = FrontMode;
        } else if (Level::GetSimpleCamera() == 1) {
            EnableOnly(cam_exterior.Get());
            TakeCoupling();
            next = ExteriorMode;
        } else {
            ShowLabel();
            return;
        }
        break;
    case FrontMode:
    case LeftMode:
        // Front (3) leads to left (4) and left to right (5); both use the fixed rig, so its anchor
        // has to change with the mode.
        next = curr_cam + 1;
        if (cam_fixed) cam_fixed->target = FixedAnchor(next);
        EnableOnly(cam_fixed.Get());
        break;
    case RightMode:
        EnableOnly(cam_topdown.Get());
        next = OverheadMode;
        break;
    case OverheadMode:
        // Placed anew on entry, so the view opens ahead of the truck and not at a spot chosen
        // earlier in the drive.
        UpdateDropCam();
        if (cam_drop) cam_drop->target = drop_camera_object;
        EnableOnly(cam_drop.Get());
        next = RoadsideMode;
        break;
    case RoadsideMode:
        EnableOnly(cam_exterior.Get());
        TakeCoupling();
        next = ExteriorMode;
        break;
    default:
        ShowLabel();
        return;
    }
    // Set on each completed step, so that leaving the overhead view brings perspective back.
    SetOrthographic(next == OverheadMode);
    curr_cam = next;
    Level::SetCamera(next);
    ShowLabel();
}

void CameraController::UpdateTargets()
{
    if (!veh_cameras) {
        Log::Warning("camera: no truck anchors to point the rigs at; they stay as they are");
        return;
    }
    const VehicleCameras& anchors = *veh_cameras;
    if (cam_exterior) {
        cam_exterior->height_adjustment = anchors.viewHeight;
        cam_exterior->target = anchors.CameraLookAtPoint;
    }
    if (cam_interior) cam_interior->target = anchors.interiorCamera;
    if (cam_front) cam_front->target = anchors.frontCamera;
    if (cam_topdown) cam_topdown->target = anchors.upCamera;
    // In modes that do not use the fixed rig this gives it the top anchor; the side views set
    // their own on entry.
    if (cam_fixed) cam_fixed->target = FixedAnchor(curr_cam);
    if (cam) cam->orthographicSize = OverheadSize;
    // Applied for the outside views too, since a newly linked truck may still be in the state of
    // the cab view.
    ApplyCabState(curr_cam == CabMode);
}

// Does not store the mode or change what the truck shows; the cab state comes from UpdateTargets,
// so a truck change needs both calls.
void CameraController::GetCamera()
{
    switch (curr_cam) {
    case ExteriorMode:
        EnableOnly(cam_exterior.Get());
        TakeCoupling();
        break;
    case CabMode: EnableOnly(cam_interior.Get()); break;
    case TopMode:
    case LeftMode:
    case RightMode:
        if (cam_fixed) cam_fixed->target = FixedAnchor(curr_cam);
        EnableOnly(cam_fixed.Get());
        break;
    case FrontMode: EnableOnly(cam_front.Get()); break;
    case OverheadMode: EnableOnly(cam_topdown.Get()); break;
    case RoadsideMode:
        UpdateDropCam();
        if (cam_drop) cam_drop->target = drop_camera_object;
        EnableOnly(cam_drop.Get());
        break;
    default: ShowLabel(); return;
    }
    SetOrthographic(curr_cam == OverheadMode);
    ShowLabel();
}

void CameraController::ZoomTrailer(bool zoomout)
{
    trailer_coupled_ = zoomout;
    if (curr_cam != ExteriorMode || !cam_exterior) return;
    cam_exterior->distance = zoomout ? TrailerDistance : SoloDistance;
    cam_exterior->trailer_attached = zoomout;
}

void CameraController::ShakeCamera(float shake)
{
    // At most one rig shakes, the exterior orbit first; in the other views the call has no effect.
    if (cam_exterior && cam_exterior->Enabled()) {
        cam_exterior->shake = shake;
    } else if (cam_front && cam_front->Enabled()) {
        cam_front->shake = shake;
    }
}

void CameraController::UpdateDropCam()
{
    if (!drop_camera_object || !veh_cameras || !veh_cameras->frontCamera) return;
    Transform& viewpoint = drop_camera_object->transform();
    const Transform& anchor = veh_cameras->frontCamera->transform();
    // Parented first, so that the offset counts along the anchor's own axes and turns with the
    // truck's heading.
    viewpoint.SetParent(&veh_cameras->frontCamera->transform(), false);
    viewpoint.SetLocalPosition(anchor.LocalPosition() + DropCamOffset);
    viewpoint.SetRotation(anchor.Rotation());
    // Left standing where it was put while the truck drives on; with the camera, not the truck's
    // scene, so that a map switch does not take it away.
    viewpoint.SetParent(nullptr, true);
    Scene* own = Owner().GetScene();
    // The viewpoint is a root object by now, having just been detached, and is moved only when its
    // scene differs.
    if (own && drop_camera_object->GetScene() != own) Engine::Current().MoveRootToScene(*drop_camera_object, *own);
}

void CameraController::SetLayerRecursively(SceneObject& obj, int newLayer)
{
    obj.layer = newLayer;
    for (const auto& child : obj.Children()) SetLayerRecursively(*child, newLayer);
}

void CameraController::EnableOnly(const Component* rig, bool keepDrop)
{
    Component* rigs[] = {cam_exterior.Get(), cam_interior.Get(), cam_fixed.Get(), cam_front.Get(), cam_topdown.Get(), cam_drop.Get()};
    for (Component* each : rigs) {
        // Rigs that are not linked are passed over. A null `rig` equals none of the rest, so it
        // switches them all off.
        if (!each || (keepDrop && each == cam_drop.Get())) continue;
        each->SetEnabled(each == rig);
    }
}

void CameraController::SetOrthographic(bool orthographic)
{
    if (cam) cam->orthographic = orthographic;
}

SceneObject* CameraController::FixedAnchor(int mode) const
{
    if (!veh_cameras) return nullptr;
    if (mode == LeftMode) return veh_cameras->leftCamera.Get();
    if (mode == RightMode) return veh_cameras->rightCamera.Get();
    // Every mode other than left and right gets the top anchor.
    return veh_cameras->topCamera.Get();
}

void CameraController::ApplyCabState(bool cab)
{
    if (!veh_cameras) return;
    const VehicleCameras& anchors = *veh_cameras;
    // The exterior changes layer instead of being deactivated, so its objects stay active in the
    // cab view.
    if (anchors.exteriorMesh) SetLayerRecursively(*anchors.exteriorMesh, cab ? HiddenExteriorLayer : ExteriorLayer);
    // The interior and the driver are switched only on trucks flagged for it; on others they stay
    // as they are.
    if (anchors.needs_interior_change && anchors.interiorMesh) anchors.interiorMesh->SetActive(cab);
    if (anchors.needs_human_hide && anchors.human_mesh) anchors.human_mesh->SetActive(!cab);
    if (Vehicle* truck = Truck()) {
        truck->SwitchMirrors(cab);
        if (truck->part_nameplate) truck->part_nameplate->SetActive(!cab);
    }
}

void CameraController::ShowDashboard(bool show)
{
    // Only a hide setting of 1 lets the panel move at all, for showing as well as for hiding.
    if (Level::GetHideDashboard() != 1 || !main || main->photomode || !main->Panel_Dashboard) return;
    if (show) main->Panel_Dashboard->Show(false);
    else main->Panel_Dashboard->Hide(false);
}

void CameraController::TakeCoupling()
{
    // With the coupling unchanged the orbit's distance is left alone, so a distance set since then
    // survives a visit to other views.
    if (!cam_exterior || cam_exterior->trailer_attached == trailer_coupled_) return;
    cam_exterior->distance = trailer_coupled_ ? TrailerDistance : SoloDistance;
    cam_exterior->trailer_attached = trailer_coupled_;
}

void CameraController::ShowLabel()
{
    if (!main || !main->val_curr_camera) return;
    // Modes count from 0 and the label from 1: mode 2 of 8 reads "3/8".
    main->val_curr_camera->text = std::to_string(curr_cam + 1) + "/" + std::to_string(tot_cams);
}

// The Vehicle is looked up on the same object that carries the anchors.
Vehicle* CameraController::Truck() const { return veh_cameras ? veh_cameras->GetComponent<Vehicle>() : nullptr; }
