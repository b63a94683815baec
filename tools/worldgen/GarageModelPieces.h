#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/TuningSpawnBuilder.h"
#include "tools/worldgen/WorldTables.h"

#include <string>
#include <vector>

// What the garage model of a truck carries beyond its body: the showroom component with the sales
// data and its links, the four places of the garage's light halos and the 3D tuning buttons.
class GarageModelPieces {
public:
    // The 3D buttons' layer, which the garage's taps look for.
    static constexpr int ButtonLayer = 12;

    // One 3D button per tuning group but paint, whose list the paint button opens: group id and name.
    struct Button {
        int group;
        const char* name;
    };
    static const std::vector<Button>& Buttons();

    // The pivots are the wheel objects' paths from the root: front axle first, each axle left then right.
    static OrderedJson Showroom(const std::string& rootName, const TruckRow& truck, Rgb paint, const std::vector<std::string>& frontPivots,
                                const std::vector<std::string>& rearPivots);
    static void AddHaloPlaces(ContentObject& truck, double headlightZ, double rearLightZ);
    static void AddTuningButtons(ContentObject& truck, const TuningSpawnBuilder::Frame& frame);
};
