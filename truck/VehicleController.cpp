#include "truck/VehicleController.h"

#include "platform/engine/ComponentType.h"
#include "truck/Vehicle.h"

REGISTER_COMPONENT(VehicleController, FIELD(vehicle), FIELD(vehicleSpeed), FIELD(gas), FIELD(brakeValue),
                   FIELD(handbrakeValue), FIELD(steer), FIELD(steerButton), FIELD(changed_gear), FIELD(gear_to_change),
                   FIELD(steerSensitivity), FIELD(drivingMode), FIELD(mph), FIELD(manual), FIELD(speedlimiter))
