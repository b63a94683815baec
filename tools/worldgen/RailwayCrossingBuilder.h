#pragma once

#include "tools/worldgen/ContentObject.h"

#include <filesystem>
#include <string>
#include <vector>

// A railway crossing of a highway: the track at right angles to the road, a zone on each
// approach that sets off the train, a barrier and a stop line on the right of each approaching
// lane, two warning lamps, the bell, and a train waiting up the track.
//
// The crossing's object (with its CaleFerata and its own trigger) stands on the track a train's
// length beyond the road's far edge: the train's front reaches it just as its tail clears the
// road, and the barriers rise. The train's target lies beyond it, so the train leaves the trigger
// and is removed.
class RailwayCrossingBuilder {
public:
    static constexpr const char* BellClip = "Sounds/crossing_bell";
    static constexpr const char* TrainClip = "Sounds/train";
    static constexpr int Wagons = 3;
    static constexpr double WagonLength = 14;
    static constexpr double WagonGap = 1;
    static constexpr double TrainLength = Wagons * WagonLength + (Wagons - 1) * WagonGap;
    static constexpr double TriggerDepth = 4;  // along the track
    static constexpr double TrainStartGap = 120; // from the road's near edge to the train's front

    // The crossing under `root` (path "Map"), its road through `at` along `direction`.
    static ContentObject& Add(ContentObject& root, Vec2 at, Vec2 direction, double roadWidth);

    // The bell's and the train's loops, under "Sounds/".
    static std::vector<float> Bell();
    static std::vector<float> TrainRumble();
    static bool WriteSounds(const std::filesystem::path& resources, std::string& error);
};
