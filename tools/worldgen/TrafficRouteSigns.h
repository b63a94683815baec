#pragma once

#include "tools/worldgen/ContentObject.h"

#include <vector>

// The triggers along traffic routes that talk to AI cars: indicators round the corners of a
// route and slow zones before railway crossings. Cars read them by tag; the player's truck
// ignores them.
class TrafficRouteSigns {
public:
    // A turn of the lane sharper than this is a corner that earns the indicator.
    static constexpr double CornerDegrees = 30;
    static constexpr double SignalAhead = 25; // m before the corner's point
    static constexpr double SignalOffAfter = 12; // m after it
    static constexpr double SlowApproach = 120;  // m of slow road before a crossing

    // For each corner of a closed route's lane (its points in driving order): "traffic_blinkL"
    // or "traffic_blinkR" on the way into the corner, "traffic_blinkStop" on the way out, both
    // across the path the cars drive from point to point.
    static void AddTurnSignals(ContentObject& parent, const std::vector<Vec2>& lane);
    // "low_speed" over the lanes that lead to a crossing, in the crossing's own frame (the road
    // along z, the track along x), from SlowApproach out to the rails, on each side.
    static void AddLowSpeedZones(ContentObject& crossing, double roadWidth);
};
