#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>

// The traffic light of a city junction: a post on each corner and one head per approach, in
// cycle order round the junction. Each head is a stop line across its approach's right-hand lane
// (and a little past the centre line),
// whose red, yellow and green lamps sit on the post at that lane's near right corner.
class TrafficLightBuilder {
public:
    static constexpr int Heads = 4;
    static constexpr double StopLineBack = 9;       // from the junction's edge back to the line's centre
    static constexpr double StopLineOverCentre = 2; // how far the line reaches into the other half

    // The junction "Semafor<index>" under `lights` (whose path is `lightsPath`), centred at `centre`.
    static ContentObject& AddJunction(ContentObject& lights, const std::string& lightsPath, int index, Vec2 centre,
                                      double streetWidth);
};
