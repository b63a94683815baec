#include "truck/VehicleResourcesData.h"

#include "platform/engine/SceneObject.h" // ReferenceTarget, which Ref fields need
#include "platform/resources/Asset.h"

REGISTER_ASSET(VehicleResourcesData, FIELD(sound_blowoff), FIELD(sound_explosive))
