#include "career/Point.h"

#include "career/Company.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Point, FIELD(to_hide), FIELD(rotable), FIELD(last_update), FIELD(unhide), FIELD(company))
