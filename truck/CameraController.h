#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGameplay;
class SceneObject;

// The main camera of a drive. Its modes and rigs come with their own work; the drive start-up
// links it to the controller and to the truck's camera anchors.
class CameraController : public Component {
public:
    Ref<MainGameplay> main;        // set by the drive start-up
    Ref<SceneObject> veh_cameras;  // the current truck's camera anchors
    int curr_cam = 0;              // the camera mode; 1 is the cab view

    // Steps to the next camera mode.
    void NextCamera();
    // Points the rigs at the anchors of `veh_cameras`.
    void UpdateTargets();
    // Pulls the exterior camera back while a trailer is coupled.
    void ZoomTrailer(bool on);
};
