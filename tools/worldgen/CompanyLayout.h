#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/WorldTables.h"

// A company's yard: the warehouse point where the company object stands, the trailer spawn,
// the unload bay and the minimap's unload marker. The map scene and the world's city list both
// build it here, so their transforms agree to the centimetre.
class CompanyLayout {
public:
    // The yard's gate faces the street nearer the map's centre.
    static double YawOf(const CompanyRow& company);
    static Vec2 PositionOf(const CompanyRow& company); // relative to the map's centre

    // The company object with its named points; visuals add the warehouse, the bay markings and
    // a driveway reaching back from the gate to the street that far away.
    static ContentObject& Add(ContentObject& parent, const CompanyRow& company, bool withVisuals, double drivewayLength = 0);

    static constexpr Vec3 trailerSpawn{-35, 0, 25};
    static constexpr double trailerSpawnYaw = 0;
    static constexpr Vec3 unloadPoint{35, 0, 25};
    static constexpr double unloadPointYaw = 0;
};
