#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// A truck's anchors for the camera modes, and the parts the cab view shows, hides or moves to
// another render layer. On the root of each truck template.
class VehicleCameras : public Component {
public:
    bool needs_interior_change = false; // the cab interior is shown only in the cab view
    bool needs_human_hide = false;      // the driver is hidden in the cab view
    Ref<SceneObject> previewCamera;     // authoring aid only
    Ref<SceneObject> interiorMesh;
    Ref<SceneObject> exteriorMesh;      // the exterior only: no interior, driver or collider below it
    Ref<SceneObject> human_mesh;
    Ref<SceneObject> interiorCamera;    // the cab view; also what the roadside view looks at
    Ref<SceneObject> topCamera;         // the chase view from above
    Ref<SceneObject> frontCamera;       // the front orbit; the roadside viewpoint is put by it
    Ref<SceneObject> leftCamera;
    Ref<SceneObject> rightCamera;
    Ref<SceneObject> upCamera;          // the overhead map view
    Ref<SceneObject> CameraLookAtPoint; // what the exterior orbit circles
    float viewHeight = 20;              // the exterior orbit's pitch offset, degrees
};
