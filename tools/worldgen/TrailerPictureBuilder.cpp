/*
 * Paints a small side view of a trailer into an RGBA pixel buffer, encodes it as a PNG in memory
 * and writes one such file for each trailer it is given. WriteAll calls Png, which calls Pixels;
 * Pixels picks a drawing function by the trailer's body kind, and in several of them the id then
 * chooses the colours or the load. The drawing functions work in metres on one shared Canvas,
 * which turns metres into pixels. Nothing is blended, so a later shape replaces what lies under it
 * and the order of the calls decides what is in front.
 */
#include "tools/worldgen/TrailerPictureBuilder.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>

namespace {

// Alpha defaults to 255, so a colour written with three numbers is opaque, while pixels that no
// shape touches keep the buffer's zero alpha.
struct Rgba {
    std::uint8_t r, g, b, a = 255;
};

constexpr Rgba Chassis{58, 60, 66};
constexpr Rgba Tyre{24, 24, 26};
constexpr Rgba Hub{160, 160, 165};
constexpr Rgba Wood{128, 84, 44};
constexpr Rgba DarkWood{92, 58, 30};

// Every trailer is drawn at one scale, so a longer trailer reads longer on the board.
constexpr double LongestTrailer = 18.5; // metres
// In pixels, on each side: x = 0 falls at column 4 and the road at row 48 - 4 = 44.
constexpr int Margin = 4;
// (128 - 8) / 18.5 gives about 6.49 pixels per metre, so a pixel covers about 0.154 m. Heights use
// the same factor, which leaves 44 / 6.49, about 6.8 m, above the road before the canvas cuts a
// shape off.
constexpr double PixelsPerMetre = (TrailerPictureBuilder::Width - 2 * Margin) / LongestTrailer;
constexpr double DeckHeight = 1.25;  // top of the chassis above the road
constexpr double WheelRadius = 0.5;
// More than the 1.0 m wheel diameter, so neighbouring wheels stay 0.35 m apart.
constexpr double AxleSpacing = 1.35;

// Drawing in trailer metres: x from the front (kingpin) back, y up from the road.
class Canvas {
public:
    Canvas() : pixels_(static_cast<size_t>(TrailerPictureBuilder::Width) * TrailerPictureBuilder::Height * 4, 0) {}

    void Rect(double x0, double y0, double x1, double y1, Rgba colour)
    {
        Fill(x0, y0, x1, y1, colour, [&](double, double) { return true; });
    }

    void Circle(double cx, double cy, double radius, Rgba colour)
    {
        // The box is the circle's bounding square; the distance test then cuts off its corners.
        Fill(cx - radius, cy - radius, cx + radius, cy + radius, colour,
             [&](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; });
    }

    // A lying cylinder seen from the side: a bar with round ends.
    void Capsule(double x0, double y0, double x1, double y1, Rgba colour)
    {
        // The height sets the radius of the ends, so the shape has to be at least as long as it is
        // high. If it is shorter, the bar between the ends draws nothing and the two circles
        // change places.
        const double radius = (y1 - y0) / 2;
        Rect(x0 + radius, y0, x1 - radius, y1, colour);
        Circle(x0 + radius, y0 + radius, radius, colour);
        Circle(x1 - radius, y0 + radius, radius, colour);
    }

    // A convex polygon, corners in order.
    void Polygon(const std::vector<std::array<double, 2>>& corners, Rgba colour)
    {
        // Reads the first corner before any check, so the list must not be empty. The bounding box
        // found here limits the pixels that Fill has to test.
        double x0 = corners[0][0], x1 = x0, y0 = corners[0][1], y1 = y0;
        for (const auto& [x, y] : corners) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        Fill(x0, y0, x1, y1, colour, [&](double x, double y) {
            bool anyPositive = false, anyNegative = false;
            for (size_t i = 0; i < corners.size(); ++i) {
                const auto& a = corners[i];
                const auto& b = corners[(i + 1) % corners.size()];
                // The sign tells on which side of the edge from a to b the point lies; zero means
                // on its line.
                const double side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
                anyPositive |= side > 0;
                anyNegative |= side < 0;
            }
            // Inside a convex outline the point is on the same side of each edge, so mixed signs
            // mean outside. Corners may therefore run either way round, and points on an edge
            // count as inside. A hollow in the outline would not be drawn correctly by this test.
            return !(anyPositive && anyNegative);
        });
    }

    // Moves the buffer out, so the canvas can't be drawn on afterwards.
    std::vector<std::uint8_t> Take() { return std::move(pixels_); }

private:
    static double Column(double x) { return Margin + x * PixelsPerMetre; }
    // Image rows count down from the top while y counts up from the road, hence the subtraction:
    // the deck at 1.25 m lands at 44 - 8.1, about row 35.9.
    static double Row(double y) { return TrailerPictureBuilder::Height - Margin - y * PixelsPerMetre; }

    // Sets every pixel whose centre lies in the box and passes the test.
    void Fill(double x0, double y0, double x1, double y1, Rgba colour, const std::function<bool(double, double)>& inside)
    {
        // Rounded outward and clamped to the picture, so a shape that sticks out is cropped and
        // the pixel index below stays in range. The upper edge y1 gives the top row because rows
        // run downward.
        const int left = std::max(0, static_cast<int>(std::floor(Column(x0))));
        const int right = std::min(TrailerPictureBuilder::Width - 1, static_cast<int>(std::ceil(Column(x1))));
        const int top = std::max(0, static_cast<int>(std::floor(Row(y1))));
        const int bottom = std::min(TrailerPictureBuilder::Height - 1, static_cast<int>(std::ceil(Row(y0))));
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                // The reverse of Column and Row, taken at the pixel's centre: column 4 gives x =
                // 0.5 / 6.49, about 0.08 m.
                const double x = (column + 0.5 - Margin) / PixelsPerMetre;
                const double y = (TrailerPictureBuilder::Height - Margin - (row + 0.5)) / PixelsPerMetre;
                // The exact test, needed because the rounded range is slightly too wide. A box
                // whose ends are swapped, such as a load with its top below its bottom, fails it
                // everywhere and draws nothing.
                if (x < x0 || x > x1 || y < y0 || y > y1 || !inside(x, y)) continue;
                std::uint8_t* pixel = &pixels_[(static_cast<size_t>(row) * TrailerPictureBuilder::Width + column) * 4];
                pixel[0] = colour.r, pixel[1] = colour.g, pixel[2] = colour.b, pixel[3] = colour.a;
            }
        }
    }

    std::vector<std::uint8_t> pixels_;
};

// Box bodies differ by cargo, so the board's rows tell them apart.
Rgba BoxColour(int id)
{
    // An id that isn't listed gets the near-white default, so a new box trailer works without an
    // entry here.
    switch (id) {
    case 6: return {214, 40, 40};   // soda
    case 7: return {90, 170, 220};  // soap
    case 8: return {70, 70, 80};    // electronics
    case 20: return {230, 120, 30}; // pizza
    default: return {232, 232, 236};
    }
}

Rgba TankColour(int id)
{
    switch (id) {
    case 14: return {245, 245, 245}; // gas
    case 19: return {40, 40, 44};    // oil
    default: return {196, 200, 206};
    }
}

void DrawWheels(Canvas& canvas, const TrailerRow& trailer)
{
    // A row with no axles still gets one wheel. Axles are counted forward from the rear: with a
    // length of 13.6 and three axles they stand at 12.2, 10.85 and 9.5 m.
    const int axles = std::max(1, trailer.axles);
    const double rearAxle = trailer.length - 1.4;
    for (int k = 0; k < axles; ++k) {
        const double x = rearAxle - k * AxleSpacing;
        canvas.Circle(x, WheelRadius, WheelRadius, Tyre);
        canvas.Circle(x, WheelRadius, WheelRadius * 0.45, Hub);
    }
    // The landing legs just behind the kingpin.
    canvas.Rect(1.9, 0.1, 2.1, DeckHeight - 0.3, Chassis);
}

void DrawChassis(Canvas& canvas, const TrailerRow& trailer)
{
    // Spans 0.95 to 1.25 m, so its underside meets the top of the landing legs.
    canvas.Rect(0, DeckHeight - 0.3, trailer.length, DeckHeight, Chassis);
}

void DrawBox(Canvas& canvas, const TrailerRow& trailer, Rgba colour)
{
    canvas.Rect(0, DeckHeight, trailer.length, trailer.height, colour);
    canvas.Rect(0, trailer.height - 0.15, trailer.length, trailer.height, {150, 150, 156});
}

void DrawContainer(Canvas& canvas, const TrailerRow& trailer)
{
    const Rgba steel{40, 92, 168}, rib{28, 66, 124};
    canvas.Rect(0.2, DeckHeight, trailer.length - 0.2, trailer.height, steel);
    // The last rib starts before length - 0.4 and is 0.15 wide, so it ends inside the steel, which
    // stops at length - 0.2.
    for (double x = 0.8; x < trailer.length - 0.4; x += 0.9) canvas.Rect(x, DeckHeight + 0.1, x + 0.15, trailer.height - 0.1, rib);
}

void DrawTank(Canvas& canvas, const TrailerRow& trailer)
{
    canvas.Capsule(0.3, DeckHeight - 0.1, trailer.length - 0.2, trailer.height, TankColour(trailer.id));
    const double stripe = (DeckHeight + trailer.height) / 2;
    // The band's colour depends on the id separately from TankColour, so a new tank may need a
    // choice in both places.
    const Rgba band = trailer.id == 3 ? Rgba{150, 154, 160} : Rgba{240, 130, 20};
    canvas.Rect(1.0, stripe - 0.15, trailer.length - 0.9, stripe + 0.15, band);
}

void DrawSilo(Canvas& canvas, const TrailerRow& trailer)
{
    const Rgba silo{206, 206, 200};
    canvas.Capsule(0.3, DeckHeight + 0.6, trailer.length - 0.2, trailer.height, silo);
    // Hoppers under the silo, as many as fit whole: a length of 12 gives them at 2.5, 5.7 and 8.9
    // m. Their tops reach 0.2 m above the silo's lower edge, so no gap shows between them.
    for (double x = 2.5; x + 2.2 < trailer.length; x += 3.2)
        canvas.Polygon({{x, DeckHeight + 0.8}, {x + 2.2, DeckHeight + 0.8}, {x + 1.4, DeckHeight}, {x + 0.8, DeckHeight}}, silo);
}

void DrawTipper(Canvas& canvas, const TrailerRow& trailer)
{
    canvas.Polygon({{0.2, trailer.height}, {trailer.length, trailer.height}, {trailer.length - 0.4, DeckHeight},
                    {0.6, DeckHeight}},
                   {84, 120, 60});
    canvas.Rect(0.4, trailer.height - 0.25, trailer.length - 0.2, trailer.height, {222, 186, 90}); // the grain
}

void DrawFlatbed(Canvas& canvas, const TrailerRow& trailer)
{
    canvas.Rect(0, DeckHeight, trailer.length, DeckHeight + 0.15, Wood);
    if (trailer.id == 0) { // barrels
        // Each barrel is 0.7 wide with a 0.15 gap, and one that would reach past the rear is left
        // out.
        for (double x = 0.6; x + 0.7 < trailer.length; x += 0.85) canvas.Rect(x, DeckHeight + 0.15, x + 0.7, DeckHeight + 1.1, {40, 80, 170});
    } else if (trailer.id == 18) { // a boat on its cradle
        canvas.Polygon({{1.0, DeckHeight + 0.9}, {trailer.length - 0.2, DeckHeight + 0.9}, {trailer.length - 1.5, DeckHeight + 0.2},
                        {2.5, DeckHeight + 0.2}},
                       {245, 245, 250});
        canvas.Rect(4.0, DeckHeight + 0.9, 8.0, trailer.height - 0.2, {60, 110, 180});
    } else {
        for (double x = 0.5; x + 0.15 < trailer.length; x += 1.6) canvas.Rect(x, DeckHeight + 0.15, x + 0.15, DeckHeight + 0.8, DarkWood);
    }
}

void DrawLogs(Canvas& canvas, const TrailerRow& trailer)
{
    canvas.Rect(0, DeckHeight, trailer.length, DeckHeight + 0.15, Wood);
    const double radius = 0.4;
    for (int layer = 0; layer < 3; ++layer) {
        // Layers are 0.72 m apart but 0.8 m thick, with centres at 1.8, 2.52 and 3.24 m, so each
        // covers 0.08 m of the one below. The alternating colours keep them distinct.
        const double y = DeckHeight + 0.15 + radius + layer * 2 * radius * 0.9;
        canvas.Rect(0.8, y - radius, trailer.length - 0.3, y + radius, layer % 2 ? DarkWood : Wood);
    }
    // Drawn after the logs so that the stakes stand in front of them.
    for (double x = 0.6; x < trailer.length; x += 3.0) canvas.Rect(x, DeckHeight, x + 0.2, trailer.height, Chassis);
}

void DrawCarCarrier(Canvas& canvas, const TrailerRow& trailer)
{
    const double upper = DeckHeight + 1.6;
    // At 0.12 m this deck is thinner than a pixel and shows because a row's centre, at about 2.852
    // m, falls between 2.85 and 2.97. A small change of height or scale can make it vanish.
    canvas.Rect(0, upper, trailer.length, upper + 0.12, Chassis);
    for (double x = 0.4; x < trailer.length; x += 3.2) canvas.Rect(x, DeckHeight, x + 0.15, trailer.height - 0.2, Chassis);
    const std::array<Rgba, 4> paints{Rgba{200, 30, 30}, Rgba{30, 90, 200}, Rgba{235, 235, 235}, Rgba{40, 40, 40}};
    const bool trucks = trailer.id == 15;
    const double carLength = trucks ? 4.2 : 3.6, carHeight = trucks ? 1.1 : 0.9;
    int paint = trailer.id;
    for (double deck : {DeckHeight, upper + 0.12}) {
        for (double x = 0.6; x + carLength < trailer.length; x += carLength + 0.4) {
            // The count starts at the id and runs on from the lower deck to the upper, so carriers
            // differ: id 15 starts at 15 % 4 = 3, the dark grey, then wraps to red.
            const Rgba colour = paints[static_cast<size_t>(paint++) % paints.size()];
            canvas.Rect(x, deck + 0.1, x + carLength, deck + carHeight * 0.55, colour);
            // The cab starts at half the car's height, below the body's top at 0.55, so the two
            // join.
            canvas.Rect(x + carLength * 0.25, deck + carHeight * 0.5, x + carLength * 0.75, deck + carHeight, colour);
        }
    }
}

void DrawLowloader(Canvas& canvas, const TrailerRow& trailer)
{
    // The bed lies at 0.8 m, below the usual deck, which is why Pixels leaves out the common
    // chassis for this body.
    const double bed = DeckHeight - 0.45;
    canvas.Rect(0, DeckHeight, 3.0, DeckHeight + 0.25, Chassis); // the gooseneck
    canvas.Rect(2.8, bed - 0.25, trailer.length, bed, Chassis);
    const double loadEnd = trailer.length - 1.0;
    switch (trailer.id) {
    case 12: // a generator set
        canvas.Rect(3.8, bed, loadEnd - 1.5, trailer.height - 0.2, {70, 130, 70});
        // The stack stays over the set: with a length of 14 the set spans 3.8 to 11.5 m and the
        // stack 10.0 to 10.6 m.
        canvas.Rect(loadEnd - 3.0, trailer.height - 0.2, loadEnd - 2.4, trailer.height, Chassis);
        break;
    case 13: // a locomotive
        canvas.Rect(3.4, bed + 0.3, loadEnd, trailer.height - 0.4, {180, 30, 30});
        canvas.Rect(3.8, trailer.height - 0.4, 6.0, trailer.height, {180, 30, 30});
        break;
    default: // a fire engine
        canvas.Rect(3.6, bed + 0.5, loadEnd, trailer.height - 0.9, {210, 24, 24});
        canvas.Rect(3.6, trailer.height - 0.9, 6.0, trailer.height - 0.2, {210, 24, 24});
        canvas.Rect(6.2, trailer.height - 0.8, loadEnd, trailer.height - 0.6, {200, 200, 200}); // the ladder
        break;
    }
}

} // namespace

std::vector<std::uint8_t> TrailerPictureBuilder::Pixels(const TrailerRow& trailer)
{
    Canvas canvas;
    // Chassis first, then the body, then the wheels, so that the wheels cover both. A body kind
    // not named below is drawn as a flatbed.
    if (trailer.body != "lowloader") DrawChassis(canvas, trailer);
    if (trailer.body == "box") DrawBox(canvas, trailer, BoxColour(trailer.id));
    else if (trailer.body == "container") DrawContainer(canvas, trailer);
    else if (trailer.body == "tank") DrawTank(canvas, trailer);
    else if (trailer.body == "silo") DrawSilo(canvas, trailer);
    else if (trailer.body == "tipper") DrawTipper(canvas, trailer);
    else if (trailer.body == "logs") DrawLogs(canvas, trailer);
    else if (trailer.body == "car_carrier") DrawCarCarrier(canvas, trailer);
    else if (trailer.body == "lowloader") DrawLowloader(canvas, trailer);
    else DrawFlatbed(canvas, trailer);
    DrawWheels(canvas, trailer);
    return canvas.Take();
}

std::vector<std::uint8_t> TrailerPictureBuilder::Png(const TrailerRow& trailer)
{
    const std::vector<std::uint8_t> pixels = Pixels(trailer);
    std::vector<std::uint8_t> file;
    // Adds to the end of the vector passed as context, so the result is whole however many pieces
    // the encoder delivers.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &file, Width, Height, 4, pixels.data(), Width * 4)) return {};
    return file;
}

bool TrailerPictureBuilder::WriteAll(const std::vector<TrailerRow>& trailers, const std::filesystem::path& resources,
                                     std::string& error)
{
    for (const TrailerRow& trailer : trailers) {
        const std::filesystem::path file = resources / ResourcePath(trailer.id);
        const std::vector<std::uint8_t> png = Png(trailer);
        // The result is not looked at because a folder that couldn't be made shows up below, when
        // the file fails to open.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Stops at the first failure; pictures written before it stay on disk.
        if (png.empty() || !out) {
            error = file.string() + ": can't be written";
            return false;
        }
    }
    return true;
}
