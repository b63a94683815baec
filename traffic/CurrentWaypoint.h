#pragma once

#include "platform/engine/Component.h"

// On each point of a traffic route: whether cars that pass it drive as on a highway.
class CurrentWaypoint : public Component {
public:
    bool Highway = false;
};
