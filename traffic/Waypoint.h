#pragma once

#include "platform/engine/Component.h"

// The settings of one traffic route, on the route's container; its direct children are the
// route's points in driving order.
class Waypoint : public Component {
public:
    static constexpr int DefaultMaxCars = 3;

    bool closed = false;     // the route is a loop
    int max_cars = DefaultMaxCars;
    bool Highway = false;    // wider spawn clearance
    bool AllowTrucks = false;
};
