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

    // The company object with its named points; visuals add the warehouse, the bay markings, the
    // gate barrier and a driveway reaching back from the gate to the street that far away. The
    // career's own company object (no visuals) holds the automatic-parking zone, which the truck
    // reads its Company from.
    static ContentObject& Add(ContentObject& parent, const CompanyRow& company, bool withVisuals, double drivewayLength = 0,
                              const std::string& parentPath = "");

    // A taken job's trailer appears half a metre above this point, at its origin, the kingpin: so
    // the point lies that much below the hitch height, and the waiting trailer stands on its legs.
    static constexpr Vec3 trailerSpawn{-35, 0.75, 25};
    static constexpr double trailerSpawnYaw = 0;
    static constexpr Vec3 unloadPoint{35, 0, 25};
    static constexpr double unloadPointYaw = 0;
    // Where the automatic-parking offer begins: the ground round the unload bay.
    static constexpr Vec3 autoParkSize{24, 4, 34};
    // The yard's gate barrier across the driveway, and the zone before and behind it that opens it.
    static constexpr double gateZ = 8;
    static constexpr Vec3 gateZoneSize{10, 4, 24};

private:
    static void AddGate(ContentObject& company, const std::string& companyPath, int look);
};
