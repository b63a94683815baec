#include "truck/VehicleResourcesData.h"

#include "platform/resources/Asset.h"

REGISTER_ASSET(VehicleResourcesData, FIELD(sound_blowoff), FIELD(sound_explosive))
