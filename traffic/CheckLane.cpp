#include "traffic/CheckLane.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "traffic/Lane.h"

REGISTER_COMPONENT(CheckLane, FIELD(lane))
