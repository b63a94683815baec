#include "PoolTestScene.h"

#include "platform/engine/ComponentType.h"

using pool_test::PoolCounter;

// Registered so the content fixtures can put it on their templates.
REGISTER_COMPONENT(PoolCounter, FIELD(kept))
