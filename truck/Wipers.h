#pragma once

#include "platform/engine/Component.h"

// The windscreen wipers of a truck, in the mode its wiper switch sets.
class Wipers : public Component {
public:
    int wipering = 0; // 0 off, 1 slow, 2 fast
};
