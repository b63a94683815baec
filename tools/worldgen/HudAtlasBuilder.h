#pragma once

#include "tools/worldgen/ContentObject.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The HUD's sprite atlas "resources/UI/Hud" (the UI's SpriteLibrary reads "<atlas>.json" and the
// image beside it): the plate every button, row and panel is drawn on, then every pictogram of
// HudPictograms, in cells of Cell pixels, large enough to stay crisp on the biggest buttons.
class HudAtlasBuilder {
public:
    static constexpr const char* Atlas = "resources/UI/Hud";
    static constexpr const char* Plate = "plate";
    static constexpr int Cell = 128;
    // Clear pixels round every cell, so the smaller mipmap levels keep neighbours apart.
    static constexpr int Gutter = 8;
    static constexpr int Columns = 8;

    struct Image {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels; // RGBA rows from the top
        OrderedJson description;          // {"image": ..., "sprites": {name: [x, y, w, h(, border)]}}
    };

    // The plate's cell, then the pictograms' in name order.
    static Image Build();
    // Writes "<resources>/UI/Hud.png" and "Hud.json"; false with the reason on a failure.
    static bool Write(const std::filesystem::path& resources, std::string& error);
};
