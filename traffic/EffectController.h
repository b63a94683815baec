#pragma once

#include "platform/engine/Component.h"

// Marks an effect's root in the scenes; it has no behaviour of its own.
class EffectController : public Component {};
