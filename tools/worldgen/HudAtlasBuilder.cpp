/*
 * Draws the HUD's plate and pictograms one by one on small canvases and packs the rendered pixels
 * into a single RGBA image. While packing, it records each sprite's rectangle under its name, so
 * image and description come from the same positions. Build works purely in memory; Write calls it
 * and saves the image first, the JSON second.
 */
#include "tools/worldgen/HudAtlasBuilder.h"

#include "tools/worldgen/HudPictograms.h"

#include <stb_image_write.h>

#include <cmath>
#include <fstream>

namespace {

// 128 + 2 * 8 = 144 pixels from one cell to the next.
constexpr int Stride = HudAtlasBuilder::Cell + 2 * HudAtlasBuilder::Gutter;

// Overwrites without blending or bounds checks: the whole cell must fit inside the image at left,
// top.
void Blit(HudAtlasBuilder::Image& image, const std::vector<std::uint8_t>& cell, int left, int top)
{
    const int size = HudAtlasBuilder::Cell;
    for (int row = 0; row < size; ++row) {
        const auto* from = &cell[static_cast<size_t>(row) * size * 4];
        auto* to = &image.pixels[(static_cast<size_t>(top + row) * image.width + left) * 4];
        std::copy(from, from + size * 4, to);
    }
}

} // namespace

HudAtlasBuilder::Image HudAtlasBuilder::Build()
{
    const std::vector<std::string>& names = HudPictograms::Names();
    const int cells = static_cast<int>(names.size()) + 1;
    // Rounds up to whole rows: 43 pictograms and the plate make 44 cells, (44 + 7) / 8 = 6 rows.
    const int rows = (cells + Columns - 1) / Columns;
    Image image;
    image.width = Columns * Stride;
    image.height = rows * Stride;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    image.description = {{"image", "Hud.png"}, {"sprites", OrderedJson::object()}};

    const auto place = [&](int index, const std::string& name, const std::vector<std::uint8_t>& cell, int border) {
        // Index 9 falls in column 1, row 1, so its corner is 144 + 8 = 152 both ways, past the
        // gutter.
        const int left = (index % Columns) * Stride + Gutter, top = (index / Columns) * Stride + Gutter;
        Blit(image, cell, left, top);
        OrderedJson rect = {left, top, Cell, Cell};
        if (border > 0) rect.push_back(border);
        image.description["sprites"][name] = rect;
    };

    PictogramCanvas plate(Cell);
    HudPictograms::DrawPlate(plate);
    // The border is scaled from canvas units to pixels: 30 * 128 / 100 = 38.4, rounded to 38.
    place(0, Plate, plate.Render(HudPictograms::PlateStyle()),
          static_cast<int>(std::lround(HudPictograms::PlateBorder * Cell / 100.0)));
    for (size_t i = 0; i < names.size(); ++i) {
        PictogramCanvas canvas(Cell);
        HudPictograms::Draw(names[i], canvas);
        place(static_cast<int>(i) + 1, names[i], canvas.Render(HudPictograms::Style()), 0);
    }
    return image;
}

bool HudAtlasBuilder::Write(const std::filesystem::path& resources, std::string& error)
{
    const Image image = Build();
    const std::filesystem::path folder = resources / "UI";
    std::error_code ignored;
    // The error is dropped because a folder that couldn't be made shows up as a failed image write
    // just below.
    std::filesystem::create_directories(folder, ignored);
    const std::string png = (folder / "Hud.png").string();
    if (!stbi_write_png(png.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        error = png + ": can't be written";
        return false;
    }
    std::ofstream json(folder / "Hud.json", std::ios::binary | std::ios::trunc);
    json << image.description.dump() << '\n';
    // A stream that failed to open stays failed, so this check covers opening too. The image is
    // already on disk by then.
    if (!json) {
        error = (folder / "Hud.json").string() + ": can't be written";
        return false;
    }
    return true;
}
