#include "truck/Vehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/render/Camera.h"
#include "career/Point.h"

REGISTER_COMPONENT(Vehicle, FIELD(trailer_attach), FIELD(veh_cameras), FIELD(trailer), FIELD(fuel_tank_capacity),
                   FIELD(current_fuel_left), FIELD(fuel_percent), FIELD(damage), FIELD(cruiseControl),
                   FIELD(start_engine), FIELD(stop_engine), FIELD(RearCamL), FIELD(RearCamR),
                   FIELD(police_check_point))

void Vehicle::CruiseControl(bool /*on*/)
{
    // Will hold the current speed (engine running, above 10) or let it go.
}

void Vehicle::Repair()
{
    // Will clear the damage of truck and trailer, restore the engine and the dented body.
}

void Vehicle::Raining(bool /*on*/)
{
    // The truck has nothing of its own to change with the weather.
}
