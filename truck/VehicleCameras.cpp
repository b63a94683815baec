/*
 * Registers the camera anchors, mesh references and view settings of VehicleCameras; the component
 * only holds data and has no steps of its own.
 */
#include "truck/VehicleCameras.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(VehicleCameras, FIELD(needs_interior_change), FIELD(needs_human_hide), FIELD(previewCamera),
                   FIELD(interiorMesh), FIELD(exteriorMesh), FIELD(human_mesh), FIELD(interiorCamera), FIELD(topCamera),
                   FIELD(frontCamera), FIELD(leftCamera), FIELD(rightCamera), FIELD(upCamera), FIELD(CameraLookAtPoint),
                   FIELD(viewHeight))
