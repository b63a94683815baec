#pragma once

#include "tools/worldgen/ContentObject.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The road truck's windscreen wipers with the rain on its glass, and the pictures of its
// rear-view mirrors: the arms under the windscreen with their sweep, the drips, two splash
// emitters and the rain's sound inside the cab, the wiped area each arm carries
// ("Wipers/WiperMasking") and the mirrors' outside picture.
class WiperPieces {
public:
    static constexpr const char* MaskingPath = "Wipers/WiperMasking";
    static constexpr const char* RainSound = "Sounds/rain_on_glass";
    static constexpr const char* MirrorPicture = "Trucks/mirror_exterior";
    static constexpr double SweepSeconds = 1.4;  // one sweep and back at speed 1

    // Fills the root's "Wipers" component and adds the pieces it drives; cabY and cabZ place the
    // cab's centre, whose windscreen sits 1.16 m ahead of it.
    static void AddWipers(ContentObject& root, const std::string& rootName, double cabY, double cabZ);
    // A mirror surface on each of the mirrors under "Lights", outside picture on.
    static void AddMirrorSurfaces(ContentObject& lights);

    static OrderedJson MaskingTemplate();
    static std::vector<float> RainOnGlass();
    static std::vector<std::uint8_t> MirrorPng();
    // Writes the template, the sound and the picture; false with the reason when one can't be.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
};
