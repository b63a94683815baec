#include "truck/CameraController.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(CameraController, FIELD(curr_cam))
