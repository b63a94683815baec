#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldTables.h"

// What a tanker of explosive cargo carries on top of the plain tanker: the cargo component and
// the loose pieces its blast throws off. The pieces hide inside the tank and the tyres they
// replace, so the intact trailer looks like any other; the blast removes the tank, its collider
// and the tyres and throws the pieces. A frame stays, to burn.
class ExplosiveCargoPieces {
public:
    static constexpr int DebrisLayer = 8;      // never damages the truck it lands on
    static constexpr double PlateMass = 1.5;   // kg: light, so the blast's pushes throw them
    static constexpr double TyreMass = 2.0;
    static constexpr int PlatesAround = 6;
    static constexpr int PlatesAlong = 2;
    static constexpr double TruckReach = 4; // m behind the kingpin that the truck's rear sweeps

    // Adds them to a tank trailer built by VehicleTemplateBuilder::Trailer.
    static void Add(ContentObject& trailer);
};
