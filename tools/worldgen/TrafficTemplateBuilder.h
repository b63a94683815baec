#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>
#include <utility>
#include <vector>

// The AI traffic's templates, by resource path: cars "Traffic/traffic0".."traffic9", trucks
// "traffic10".."traffic13" (10 to 12 tow a trailer) and their trailers "traffic_trailer0".."2".
//
// Every object of a template lies on the traffic layer, which the crash rules fine and the
// culling table draws at the traffic distance. A car is a rigid body that slides on frictionless
// colliders tagged "Traffic", upright (it turns about its vertical axis only), and whose drag
// holds it at the target speed its AI_Car pushes toward. Meshes and colliders keep to objects of
// their own, as on the player's truck.
class TrafficTemplateBuilder {
public:
    static constexpr int TrafficLayer = 11;
    static constexpr int CarCount = 10;
    static constexpr int TruckCount = 4;
    static constexpr int TrailerCount = 3;
    // The hitch of the trucks and the kingpin of their trailers, above the road.
    static constexpr double HitchHeight = 1.3;

    // Resource path (without extension) and object, for every template.
    static std::vector<std::pair<std::string, ContentObject>> All();

    static ContentObject Car(int model);
    static ContentObject Truck(int model);
    static ContentObject Trailer(int model);
};
