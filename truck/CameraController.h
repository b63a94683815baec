#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class CamTouchExt;
class MainGameplay;
class SceneObject;

// The main camera of a drive. Its modes and rigs come with their own work; the drive start-up
// links it to the controller and to the truck's camera anchors.
class CameraController : public Component {
public:
    Ref<MainGameplay> main;        // set by the drive start-up
    Ref<SceneObject> veh_cameras;  // the current truck's camera anchors
    int curr_cam = 0;              // the camera mode; 1 is the cab view
    Ref<CamTouchExt> cam_exterior; // the rig of mode 0, the orbit around the truck

    // How far the orbit stands off with and without a trailer, m.
    static constexpr float TrailerDistance = 19;
    static constexpr float SoloDistance = 10;

    // Steps to the next camera mode.
    void NextCamera();
    // Points the rigs at the anchors of `veh_cameras`.
    void UpdateTargets();
    // Pulls the exterior orbit back while a trailer is coupled, or in again; only the orbit
    // mode's own view changes.
    void ZoomTrailer(bool zoomout);
};
