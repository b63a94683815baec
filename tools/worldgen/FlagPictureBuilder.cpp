/*
 * Draws flag pictures from a table of simple designs and writes them as PNG files. WriteAll takes
 * each resource path, cuts the design's name out of it, has Pixels colour the picture point by
 * point through ColourAt, and hands the bytes to WritePng. The paths and the table meet only
 * through that name, so a path whose name has no design makes the whole run fail.
 */
#include "tools/worldgen/FlagPictureBuilder.h"

#include "truck/VehicleFlags.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace {

struct Rgba {
    // Alpha defaults to opaque, so the colours below need only three numbers.
    std::uint8_t r, g, b, a = 255;
};

constexpr Rgba Red{206, 17, 38}, White{255, 255, 255}, Black{20, 20, 20}, Yellow{253, 218, 36}, Green{0, 122, 61},
    Blue{0, 56, 147}, LightBlue{0, 114, 198}, Orange{255, 130, 0}, Gold{255, 204, 0}, Garnet{165, 0, 68},
    Navy{0, 36, 125};

enum class Kind { Horizontal, Vertical, NordicCross, CentredCross };

// Stripes need at least one colour and crosses at least two, since ColourAt reads those entries
// without checking.
struct Design {
    Kind kind;
    std::vector<Rgba> colours; // stripes in order; for crosses: field, cross, inner cross
};

// Stripes are equally wide, so repeating a colour widens it: Spain's four entries give yellow rows
// 10 to 29 of 40. Keys must match the names in the resource paths exactly, capitals and spaces
// included.
const std::map<std::string, Design>& Designs()
{
    static const std::map<std::string, Design> designs{
        {"Austria", {Kind::Horizontal, {Red, White, Red}}},
        {"Belgium", {Kind::Vertical, {Black, Yellow, Red}}},
        {"Bulgaria", {Kind::Horizontal, {White, Green, Red}}},
        {"Czech-Republic", {Kind::Horizontal, {White, Red}}},
        {"Denmark", {Kind::NordicCross, {Red, White}}},
        {"Finland", {Kind::NordicCross, {White, Blue}}},
        {"Germany", {Kind::Horizontal, {Black, Red, Gold}}},
        {"Greece", {Kind::Horizontal, {LightBlue, White, LightBlue, White, LightBlue, White, LightBlue, White, LightBlue}}},
        {"Hungary", {Kind::Horizontal, {Red, White, Green}}},
        {"Iceland", {Kind::NordicCross, {Blue, White, Red}}},
        {"Ireland", {Kind::Vertical, {Green, White, Orange}}},
        {"Lithuania", {Kind::Horizontal, {Yellow, Green, Red}}},
        {"Norway", {Kind::NordicCross, {Red, White, Navy}}},
        {"Poland", {Kind::Horizontal, {White, Red}}},
        {"Romania", {Kind::Vertical, {Navy, Yellow, Red}}},
        {"Serbia", {Kind::Horizontal, {Red, Blue, White}}},
        {"Slovakia", {Kind::Horizontal, {White, Blue, Red}}},
        {"Slovenia", {Kind::Horizontal, {White, Blue, Red}}},
        {"Spain", {Kind::Horizontal, {Red, Yellow, Yellow, Red}}},
        {"Ukraine", {Kind::Horizontal, {LightBlue, Yellow}}},
        {"United-Kingdom", {Kind::CentredCross, {Navy, White, Red}}},
        {"ac milan", {Kind::Vertical, {Red, Black, Red, Black, Red}}},
        {"arsenal", {Kind::Vertical, {Red, White, Red}}},
        {"Barcelona", {Kind::Vertical, {Garnet, Blue, Garnet, Blue, Garnet}}},
        {"CHELSEA", {Kind::CentredCross, {Blue, White}}},
        {"inter", {Kind::Vertical, {Blue, Black, Blue, Black, Blue}}},
        {"juventus", {Kind::Vertical, {Black, White, Black, White}}},
        {"Lyon", {Kind::Horizontal, {White, Red, Blue, White}}},
        {"manchester", {Kind::Horizontal, {Red, Red, Yellow, Red, Red}}},
        {VehicleFlags::MakersFlag, {Kind::Horizontal, {Navy, Orange, Navy}}},
    };
    return designs;
}

Rgba ColourAt(const Design& design, double u, double v) // u across from the hoist, v down, both 0..1
{
    const std::vector<Rgba>& c = design.colours;
    // Cuts 0..1 into equal bands: with Greece's nine stripes, v = 0.1125 gives 1.01 and so stripe
    // 1. The min keeps t = 1 in the last band instead of one past the end.
    const auto band = [&](double t) { return c[std::min(c.size() - 1, static_cast<size_t>(t * static_cast<double>(c.size())))]; };
    switch (design.kind) {
    case Kind::Horizontal: return band(v);
    case Kind::Vertical: return band(u);
    case Kind::NordicCross:
    case Kind::CentredCross: {
        // The Nordic cross stands towards the hoist; the other in the middle.
        const double crossU = design.kind == Kind::NordicCross ? 0.36 : 0.5;
        // 1.6 is the 64 by 40 picture's width over its height, so there both distances are in
        // picture heights and the two arms come out equally thick.
        const double du = std::abs(u - crossU) * 1.6, dv = std::abs(v - 0.5);
        const double d = std::min(du, dv);
        // The inner cross lies within the outer one, so it must be tested first. In Norway's
        // column 23, u = 0.367 gives du = 0.011 and navy; in column 27, du = 0.11 gives white,
        // away from the horizontal arm.
        if (c.size() > 2 && d < 0.07) return c[2];
        if (d < 0.12) return c[1];
        return c[0];
    }
    }
    return c[0];
}

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> bytes;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* from = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), from, from + size);
    };
    // An empty buffer, which is what Pixels returns for an unknown name, fails here before any
    // folder or file is touched. The last argument is the bytes per row, four for each pixel.
    if (pixels.empty() || !stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4)) return false;
    std::error_code ignored;
    // An error here is not reported by itself: if the folder is missing, opening the file fails
    // and the stream's state gives the false result.
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

std::vector<std::string> FlagPictureBuilder::ResourcePaths()
{
    std::vector<std::string> paths;
    for (int id = 0; id < VehicleFlags::Count; ++id) paths.push_back(VehicleFlags::PicturePath(id));
    // The fallback's two pictures: below the clubs and above them.
    paths.push_back(VehicleFlags::PicturePath(-1));
    // With these two ids, just outside 0 to Count - 1, the list has Count + 2 entries.
    paths.push_back(VehicleFlags::PicturePath(VehicleFlags::Count));
    return paths;
}

std::vector<std::uint8_t> FlagPictureBuilder::Pixels(const std::string& name, int width, int height)
{
    const auto found = Designs().find(name);
    if (found == Designs().end()) return {};
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The added half samples each pixel at its centre, so u and v stay strictly between 0
            // and 1 and mirrored stripes come out symmetrical.
            const Rgba c = ColourAt(found->second, (x + 0.5) / width, (y + 0.5) / height);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return pixels;
}

bool FlagPictureBuilder::WriteAll(const std::filesystem::path& resources, std::string& error)
{
    for (const std::string& path : ResourcePaths()) {
        const bool football = path.starts_with("Flags/Football/");
        // "Flags/Football/" has 15 characters and "Flags/" has 6. For "Flags/Austria-flag-small",
        // 24 - 6 - 11 leaves the 7 characters of "Austria".
        const std::string name = football ? path.substr(15) : path.substr(6, path.size() - 6 - std::string("-flag-small").size());
        const int width = football ? FootballSize : Width;
        const int height = football ? FootballSize : Height;
        if (!WritePng(resources / (path + ".png"), Pixels(name, width, height), width, height)) {
            // The first failure ends the run; pictures written before it stay on disk.
            error = path + ".png: can't be drawn or written";
            return false;
        }
    }
    return true;
}
