#include "truck/Trailer.h"

#include "platform/engine/ComponentType.h"
#include "traffic/Police.h"
#include "truck/Vehicle.h"

REGISTER_COMPONENT(Trailer, FIELD(damage), FIELD(crash_particles))
