#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Camera;
class CamFixed;
class CamFront;
class CamTopDown;
class CamTouchExt;
class CamTouchInt;
class MainGameplay;
class SceneObject;
class Vehicle;
class VehicleCameras;

// The main camera of a drive. Each camera mode is one rig on this object; the controller enables
// the rig of the mode, points every rig at its anchor on the current truck, puts the truck's
// exterior out of sight in the cab view, shows the mode on the HUD and stores it.
class CameraController : public Component {
public:
    Ref<Camera> cam;                 // the camera of this object, taken at creation
    Ref<MainGameplay> main;          // set by the drive start-up and the truck change
    int curr_cam = 0;                // the mode, 0..7
    int tot_cams = 8;                // modes in the cycle: 3 with the simple-camera setting
    Ref<VehicleCameras> veh_cameras; // the current truck's anchors
    Ref<CamTouchExt> cam_exterior;   // 0: the orbit around the truck
    Ref<CamTouchInt> cam_interior;   // 1: the cab view
    Ref<CamFixed> cam_fixed;         // 2, 4 and 5: the chase view and the side views
    Ref<CamFront> cam_front;         // 3: the orbit around the front
    Ref<CamTopDown> cam_topdown;     // 6: the overhead map view
    Ref<CamFixed> cam_drop;          // 7: the roadside view
    Ref<SceneObject> drop_camera_object; // the roadside viewpoint, made at creation

    static constexpr int ExteriorMode = 0;
    static constexpr int CabMode = 1;
    static constexpr int TopMode = 2;
    static constexpr int FrontMode = 3;
    static constexpr int LeftMode = 4;
    static constexpr int RightMode = 5;
    static constexpr int OverheadMode = 6;
    static constexpr int RoadsideMode = 7;
    static constexpr int AllModes = 8;
    static constexpr int SimpleModes = 3;

    // The truck's exterior is drawn on the first layer and hidden on the second in the cab view.
    static constexpr int ExteriorLayer = 8;
    static constexpr int HiddenExteriorLayer = 21;
    static constexpr float OverheadSize = 15; // half the overhead view's height, m
    // How far the orbit stands off with and without a trailer, m.
    static constexpr float TrailerDistance = 19;
    static constexpr float SoloDistance = 10;
    // The roadside viewpoint moves on once the truck is this far from it, m.
    static constexpr float DropCamRange = 75;

    void OnCreate() override;
    void OnStart() override;
    // The roadside viewpoint watches the cab and moves on ahead of the truck.
    void OnFrame() override;

    // Steps to the next camera mode.
    void NextCamera();
    // Points the rigs at the anchors of `veh_cameras` and applies the cab or outside state of the
    // current mode to that truck.
    void UpdateTargets();
    // Enables the rig of the current mode with its projection and target, and shows the mode.
    void GetCamera();
    // Pulls the exterior orbit back while a trailer is coupled, or in again. The coupling is kept
    // in every mode; the orbit takes it at once in mode 0 and on its next entry into mode 0.
    void ZoomTrailer(bool zoomout);
    // Shakes the enabled vehicle orbit, if one is, for `shake` seconds.
    void ShakeCamera(float shake);
    // Puts the roadside viewpoint ahead of the truck, beside the road, facing back at it.
    void UpdateDropCam();

    static void SetLayerRecursively(SceneObject& obj, int newLayer);

private:
    // Exactly `rig` enabled of the rigs; the roadside rig is left as it is when `keepDrop`.
    void EnableOnly(const Component* rig, bool keepDrop = false);
    void SetOrthographic(bool orthographic);
    // Modes 2, 4 and 5 share the fixed rig; its anchor depends on the mode.
    SceneObject* FixedAnchor(int mode) const;
    // The cab view shows the interior and hides the exterior, the driver and the nameplate.
    void ApplyCabState(bool cab);
    // The dashboard panel leaves the cab view's way, unless photo mode keeps the screen as it is.
    void ShowDashboard(bool show);
    // The orbit takes the coupling it missed while another mode was on.
    void TakeCoupling();
    void ShowLabel();
    Vehicle* Truck() const;

    bool trailer_coupled_ = false;
};
