/*
 * Registers City as a component with its id, rings and companies.
 */
#include "career/City.h"

#include "career/Company.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(City, FIELD(id), FIELD(near_cities_dist_1), FIELD(near_cities_dist_2), FIELD(companies))
