#include "platform/render/Texture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Cell {
    std::string name;
    std::vector<Color32> pixels;
    int light = 0, dark = 0;
};

// The pixels of a cell given as the atlas gives it (from the image's top left), top row first.
Cell Read(const Texture& image, const std::string& name, const nlohmann::json& rect)
{
    Cell cell{name, {}};
    const int x0 = rect[0], y0 = rect[1], width = rect[2], height = rect[3];
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Textures count rows from the bottom.
            const Color32 pixel = image.GetPixel32(x0 + column, image.Height() - 1 - (y0 + row));
            cell.pixels.push_back(pixel);
            if (pixel.a < 200) continue;
            const int luminance = (pixel.r * 3 + pixel.g * 6 + pixel.b) / 10;
            cell.light += luminance > 200 ? 1 : 0;
            cell.dark += luminance < 60 ? 1 : 0;
        }
    }
    return cell;
}

// The HUD's atlas as the generator wrote it: every sprite the scene names is a cell of its own,
// each pictogram a light figure with a dark outline on a clear ground, no two alike, and the
// plate a sliceable light shape.
TEST(HudAtlasTest, EveryPictogramIsALightFigureRingedInDarkAndNoTwoAreAlike)
{
    const std::string folder = std::string(GAME_GENERATED_CONTENT_DIR) + "/resources/UI/";
    std::ifstream file(folder + "Hud.json");
    ASSERT_TRUE(file) << folder << "Hud.json";
    const nlohmann::json atlas = nlohmann::json::parse(file);
    ASSERT_EQ(atlas["image"], "Hud.png");
    const std::shared_ptr<Texture> image = Texture::LoadFile(folder + "Hud.png");
    ASSERT_TRUE(image);

    std::vector<Cell> pictograms;
    for (const auto& [name, rect] : atlas["sprites"].items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rect.size() == 4 || rect.size() == 5);
        EXPECT_GE(rect[2].get<int>(), 128) << "crisp on the largest buttons";
        EXPECT_LE(rect[0].get<int>() + rect[2].get<int>(), image->Width());
        EXPECT_LE(rect[1].get<int>() + rect[3].get<int>(), image->Height());
        Cell cell = Read(*image, name, rect);
        const Color32 corner = cell.pixels.front();
        if (name == "plate") {
            // Sliced: a border inside the cell, corners rounded away and a filled middle.
            ASSERT_EQ(rect.size(), 5u);
            EXPECT_GT(rect[4].get<int>(), 0);
            EXPECT_LT(rect[4].get<int>() * 2, rect[2].get<int>());
            EXPECT_EQ(corner.a, 0);
            EXPECT_EQ(cell.pixels[cell.pixels.size() / 2 + rect[2].get<int>() / 2].a, 255);
            continue;
        }
        EXPECT_EQ(rect.size(), 4u);
        EXPECT_EQ(corner.a, 0) << "a clear ground round the figure";
        EXPECT_GT(cell.light, 300) << "a light figure";
        EXPECT_GT(cell.dark, 150) << "a dark outline";
        pictograms.push_back(std::move(cell));
    }
    for (const char* needed : {"accelerate", "brake", "steer_left", "steer_right", "blink_left", "blink_right", "hazards",
                               "horn", "camera", "wipers", "start_engine", "headlights_off", "headlights_low",
                               "headlights_high", "cruisecontrol", "pause", "gear_drive", "gear_reverse", "gear_up",
                               "gear_down", "map", "cb_radio", "change_truck", "upgrade_truck", "cancel_job", "fatigue",
                               "damage_truck", "damage_trailer", "yawning", "needle", "spinner", "mode_tilt",
                               "mode_buttons", "mode_wheel"})
        EXPECT_TRUE(atlas["sprites"].contains(needed)) << needed;
    for (size_t a = 0; a < pictograms.size(); ++a) {
        for (size_t b = a + 1; b < pictograms.size(); ++b) {
            // Told apart by more than a few pixels.
            int differing = 0;
            for (size_t i = 0; i < pictograms[a].pixels.size(); ++i) {
                const Color32 p = pictograms[a].pixels[i], q = pictograms[b].pixels[i];
                differing += (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ? 1 : 0;
            }
            EXPECT_GT(differing, 400) << pictograms[a].name << " and " << pictograms[b].name;
        }
    }
}

} // namespace
