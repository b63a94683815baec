#include "truck/Wipers.h"

#include "platform/engine/ComponentType.h"

// Will sweep the wiper arms in the switched mode and show the rain on the windscreen.
REGISTER_COMPONENT(Wipers, FIELD(wipering))
