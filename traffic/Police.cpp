#include "traffic/Police.h"

#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(Police)
