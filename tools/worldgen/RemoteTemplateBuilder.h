#pragma once

#include "tools/worldgen/ContentObject.h"
#include "tools/worldgen/TuningSpawnBuilder.h"
#include "tools/worldgen/WorldTables.h"
#include "truck/TuningCatalogue.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Other players' trucks and trailers in room play, and what only they use: the lamps, sounds,
// anchors and tuning links of the remote truck, the kinematic remote trailers, the minimap icon,
// the low-detail frame covers and wheels, and the horn loop.
class RemoteTemplateBuilder {
public:
    static constexpr const char* MinimapIconPath = "gps_mp_truck";
    static constexpr const char* HornClip = "Sounds/horn_loop";
    static constexpr int HornSampleRate = 22050;

    // Fills the remote truck's `VehicleMultiplayer` with its links and adds the lamps, sounds,
    // centre of mass and headlight projector. Wheel pivots are "Wheels/Wheel<axle><L|R>", each with
    // its tyre as first child, left then right per axle.
    static void AddTruckPieces(ContentObject& truck, const TuningSpawnBuilder::Frame& frame, size_t axleCount);
    // The road trailer's body made kinematic and passive: no coupling, no dynamics, no triggers.
    static OrderedJson Trailer(const OrderedJson& roadTrailer, int axles);
    static ContentObject MinimapIcon();
    // "TuningParts/framecover_<n>_low", "Wheels/wheel_f_<n>_low" and "Wheels/wheel_r_<n>_low".
    static std::map<std::string, ContentObject> LowDetailParts(const TuningCatalogue& catalogue);
    // One second of a two-tone air horn that loops without a click.
    static std::vector<float> HornLoop();

    // Writes the icon, the low-detail parts and the horn; false, with the reason, on a failure.
    static bool WriteAll(const TuningCatalogue& catalogue, const std::filesystem::path& resources, std::string& error);
};
