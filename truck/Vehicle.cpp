#include "truck/Vehicle.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Vehicle, FIELD(trailer_attach), FIELD(veh_cameras), FIELD(trailer), FIELD(fuel_tank_capacity),
                   FIELD(current_fuel_left), FIELD(damage), FIELD(cruiseControl))
