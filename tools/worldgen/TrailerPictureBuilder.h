#pragma once

#include "tools/worldgen/WorldTables.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The job board's small side view of each trailer ("Trailers_Pics/trailer<id>"): drawn from the
// trailer table's body kind, length, height and axles, on a transparent background, kingpin left.
class TrailerPictureBuilder {
public:
    static constexpr int Width = 128;
    static constexpr int Height = 48;

    // Rows of RGBA pixels from the top, Width x Height.
    static std::vector<std::uint8_t> Pixels(const TrailerRow& trailer);
    // The picture as a PNG file's bytes; empty when encoding fails.
    static std::vector<std::uint8_t> Png(const TrailerRow& trailer);
    static std::string ResourcePath(int trailerId) { return "Trailers_Pics/trailer" + std::to_string(trailerId) + ".png"; }
    // Writes every trailer's picture under the resources folder; false, with the reason, on a failure.
    static bool WriteAll(const std::vector<TrailerRow>& trailers, const std::filesystem::path& resources,
                         std::string& error);
};
