#include "traffic/SemaforPart.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "truck/VehicleLight.h"

REGISTER_COMPONENT(SemaforPart, FIELD(greens), FIELD(yellows), FIELD(reds), FIELD(isOn))
