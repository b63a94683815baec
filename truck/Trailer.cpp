#include "truck/Trailer.h"

#include "platform/engine/ComponentType.h"
#include "platform/physics/Collider.h"
#include "truck/VehicleLight.h"
#include "traffic/Police.h"
#include "truck/Vehicle.h"

REGISTER_COMPONENT(Trailer, FIELD(damage), FIELD(crash_particles),
                   FIELD(trailer_attach), FIELD(foot_collider), FIELD(collider_check0), FIELD(collider_check1), FIELD(collider_check2), FIELD(collider_check3), FIELD(stops), FIELD(blinkers_left), FIELD(blinkers_right), FIELD(rear_lights), FIELD(pozitii_spate))
