#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The flag pictures of the tuning: "Flags/<name>-flag-small" for the national flags and
// "Flags/Football/<name>" for the clubs, both also for the maker's own flag, the fallback of
// every other id. Plain stripes, crosses and colours.
class FlagPictureBuilder {
public:
    static constexpr int Width = 64;
    static constexpr int Height = 40;
    static constexpr int FootballSize = 64;

    // Every picture's resource path (without ".png").
    static std::vector<std::string> ResourcePaths();
    // Rows of RGBA pixels from the top; empty for a name without a design.
    static std::vector<std::uint8_t> Pixels(const std::string& name, int width, int height);
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
};
