#pragma once

#include "platform/engine/Component.h"

// A lane that AI cars must find free before they go on. The game never writes `occupied`:
// content (or an animation) marks it.
class Lane : public Component {
public:
    bool occupied = false;
};
