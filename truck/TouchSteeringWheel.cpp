#include "truck/TouchSteeringWheel.h"

#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/render/Texture.h"

// The picture is set at run time, never by content.
REGISTER_COMPONENT(TouchSteeringWheel, FIELD(main), FIELD(visible))
