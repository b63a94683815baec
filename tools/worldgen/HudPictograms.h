#pragma once

#include "tools/worldgen/PictogramCanvas.h"

#include <string>
#include <string_view>
#include <vector>

// What each HUD button and icon shows, drawn from simple shapes: light shapes ringed in dark, so
// they read on any picture of the world and take the tint the HUD gives their state (the damage
// colours, the lit gear). One function per pictogram, named as the scene's sprites name them.
class HudPictograms {
public:
    static const std::vector<std::string>& Names();
    // Draws the named pictogram; false for a name that is not one.
    static bool Draw(std::string_view name, PictogramCanvas& canvas);
    // The look every pictogram shares.
    static PictogramCanvas::Style Style();

    // The rounded plate the buttons, rows and panels are drawn on, tinted by them: white shading
    // to light grey, with a darker rim, and its border for slicing in cell units.
    static void DrawPlate(PictogramCanvas& canvas);
    static PictogramCanvas::Style PlateStyle();
    static constexpr double PlateBorder = 30;
};
