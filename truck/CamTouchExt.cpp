#include "truck/CamTouchExt.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CamTouchExt, FIELD(target), FIELD(distance), FIELD(trailer_attached))
