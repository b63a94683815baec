#include "tools/worldgen/TuningSpawnBuilder.h"

#include <cmath>

namespace {

constexpr double CabHalfLength = 1.15;
constexpr double CabHalfHeight = 1.45;

} // namespace

const std::vector<std::string>& TuningSpawnBuilder::Names()
{
    static const std::vector<std::string> names{"antenna",     "beacon",     "bullbar",     "exhaust",     "grill_leds",
                                                "nameplate",   "top_rollbar", "framecover", "small_flags", "big_flags"};
    return names;
}

double TuningSpawnBuilder::FrameCoverScale(double length) { return std::sqrt(length); }

ContentObject& TuningSpawnBuilder::Add(ContentObject& truck, const Frame& frame)
{
    const double front = frame.cabZ + CabHalfLength; // the cab's front face
    const double roof = frame.cabY + CabHalfHeight;
    ContentObject& spawns = truck.Child("TuningSpawns");
    spawns.Child("antenna").At({0.9, roof, frame.cabZ - 0.7});
    spawns.Child("beacon").At({0, roof, frame.cabZ - 0.3});
    spawns.Child("bullbar").At({0, 0.45, front + 0.35});
    spawns.Child("exhaust").At({-1.1, 1.2, frame.cabZ - CabHalfLength - 0.2});
    spawns.Child("grill_leds").At({0, 1.55, front + 0.02});
    // Turned about: the plate's letters read from the side facing away from its forward axis.
    spawns.Child("nameplate").At({0, 1.95, front + 0.03}).Yawed(180);
    spawns.Child("top_rollbar").At({0, roof, frame.cabZ + 0.6});
    const double coverFront = frame.cabZ - CabHalfLength;
    const double coverLength = coverFront - frame.chassisRearZ;
    const double s = FrameCoverScale(coverLength);
    spawns.Child("framecover").At({0, 0.72, (coverFront + frame.chassisRearZ) / 2}).Scaled({1, 1, s});
    // Pennants on the roof's front corners; the big flag's pole behind the cab's left corner.
    spawns.Child("small_flags").At({0, roof, front - 0.15});
    spawns.Child("big_flags").At({-1.2, roof - 0.9, frame.cabZ - CabHalfLength - 0.2});
    return spawns;
}
