#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>
#include <vector>

// Where a truck's tuning parts are fitted: the objects under "TuningSpawns", the same on the
// road truck and on its garage model, so a part sits alike on both.
class TuningSpawnBuilder {
public:
    // The truck's body in its own frame (forward is +z).
    struct Frame {
        double cabZ = 0;         // the cab box's middle
        double cabY = 0;
        double chassisRearZ = 0; // the chassis' rear face
    };

    // The ten spawns of the garage's tuning groups, by name under "TuningSpawns".
    static const std::vector<std::string>& Names();
    // Adds "TuningSpawns" with the ten spawns; the road truck adds its cab flag's spawn to it.
    static ContentObject& Add(ContentObject& truck, const Frame& frame);
    // The frame cover's spawn carries the scale the cover takes, which applies twice (the cover
    // is a child of the spawn and takes the spawn's scale as its own): so the root of the length.
    static double FrameCoverScale(double length);
};
