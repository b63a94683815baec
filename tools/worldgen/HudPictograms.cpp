/*
 * Draws each HUD pictogram as a sequence of shapes added to and cut from a canvas. Coordinates run
 * from 0 to 100 across the cell with y growing downward, and arc angles start at the right and
 * turn clockwise on the screen, so 270 is the top. Order within a drawing counts, since a cut
 * removes what was added before it and a later shape may fill the hole again. Draw finds the
 * function through one name table, and Names lists that same table, so a new pictogram needs only
 * its function and a table entry.
 */
#include "tools/worldgen/HudPictograms.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

using Canvas = PictogramCanvas;
using P = PictogramCanvas::Point;

// Flips about the middle line x = 50: (12, 40) becomes (88, 40).
P Mirror(P p) { return {100 - p.x, p.y}; }

// Works on its own copy, so the caller's points stay as they were.
std::vector<P> Mirrored(std::vector<P> points)
{
    for (P& p : points) p = Mirror(p);
    return points;
}

// --- Pedals, steering and indicators

void Accelerate(Canvas& c)
{
    // The tall, ribbed accelerator pedal on its floor hinge.
    c.Add(Canvas::RoundedRect({30, 6}, {70, 78}, 9));
    // Each slot is 5 high with a corner radius of 2.5, half its height, which makes its ends fully
    // round.
    for (double y : {20.0, 33.0, 46.0, 59.0}) c.Cut(Canvas::RoundedRect({39, y - 2.5}, {61, y + 2.5}, 2.5));
    c.Add(Canvas::RoundedRect({20, 84}, {80, 94}, 4));
}

void Brake(Canvas& c)
{
    // The wide brake pedal hanging from its arm.
    c.Add(Canvas::Stroke({{50, 8}, {50, 50}}, 11));
    // The pad starts at y 44, above the arm's end at 50, so the two overlap and read as one shape.
    c.Add(Canvas::RoundedRect({12, 44}, {88, 88}, 11));
    for (double y : {57.0, 66.0, 75.0}) c.Cut(Canvas::RoundedRect({24, y - 2.5}, {76, y + 2.5}, 2.5));
}

// A turn arrow: up from the bottom, bending toward the side it steers to.
void Steer(Canvas& c, bool left)
{
    // The points are those of the left turn; only the head goes through Mirrored, the other parts
    // pick their mirrored numbers themselves.
    std::vector<P> head{{12, 40}, {40, 16}, {40, 64}};
    if (!left) head = Mirrored(head);
    const P centre = left ? P{38, 74} : P{62, 74};
    c.Add(Canvas::Polygon(head));
    // For the left turn the arc runs from (38, 40) at the top to (72, 74) at the right, a quarter
    // circle of radius 34 round (38, 74). The two strokes below start from these ends, so moving
    // the centre or radius means moving them as well.
    c.Add(Canvas::Arc(centre, 34, left ? 270 : 180, 90, 15));
    c.Add(Canvas::Stroke({left ? P{72, 74} : P{28, 74}, left ? P{72, 86} : P{28, 86}}, 15));
    // A short bridge from the arc's upper end into the head, so no gap shows between them.
    c.Add(Canvas::Stroke({left ? P{36, 40} : P{64, 40}, left ? P{40, 40} : P{60, 40}}, 15));
}

// The dashboard's indicator arrow.
void Blink(Canvas& c, bool left)
{
    // Written pointing left; for the right the tip moves from x 8 to x 92.
    std::vector<P> arrow{{8, 50}, {44, 16}, {44, 36}, {90, 36}, {90, 64}, {44, 64}, {44, 84}};
    c.Add(Canvas::Polygon(left ? arrow : Mirrored(arrow)));
}

void Hazards(Canvas& c)
{
    // The line returns to its first point, since a stroke doesn't close itself, as the open tray
    // in Upload shows.
    c.Add(Canvas::Stroke({{50, 14}, {88, 80}, {12, 80}, {50, 14}}, 12));
    c.Add(Canvas::Stroke({{50, 36}, {70, 70}, {30, 70}, {50, 36}}, 7));
}

void Horn(Canvas& c)
{
    // A trumpet horn and its sound.
    c.Add(Canvas::RoundedRect({6, 44}, {40, 56}, 4));
    c.Add(Canvas::Polygon({{36, 44}, {64, 20}, {64, 80}, {36, 56}}));
    c.Add(Canvas::RoundedRect({60, 18}, {68, 82}, 3));
    // Both sound waves are centred on the bell's mouth and run from -45 to 45 degrees, opening to
    // the right.
    c.Add(Canvas::Arc({64, 50}, 16, -45, 90, 6));
    c.Add(Canvas::Arc({64, 50}, 28, -45, 90, 6));
}

// --- The camera, wipers, engine and lamps

void CameraButton(Canvas& c)
{
    c.Add(Canvas::RoundedRect({10, 30}, {90, 82}, 10));
    c.Add(Canvas::RoundedRect({32, 18}, {60, 34}, 4));
    // The hole goes first and the smaller disc after it, which leaves a clear ring 19 - 11 = 8
    // wide round the lens.
    c.Cut(Canvas::Circle({50, 56}, 19));
    c.Add(Canvas::Circle({50, 56}, 11));
}

void Wipers(Canvas& c)
{
    // The windscreen, its wiper on the pivot and the drops it clears.
    c.Add(Canvas::Stroke({{12, 80}, {20, 24}, {80, 24}, {88, 80}, {12, 80}}, 7));
    // The arm and the circle share the point (50, 72), so the wiper turns about its pivot.
    c.Add(Canvas::Stroke({{50, 72}, {28, 36}}, 7));
    c.Add(Canvas::Circle({50, 72}, 7));
    for (P drop : {P{62, 40}, P{72, 56}, P{58, 56}}) c.Add(Canvas::Circle(drop, 4));
}

// The arc starts at 300 degrees and sweeps 300, ending at 240. The gap of 60 degrees left round
// the top, 270, is where the bar stands.
void StartEngine(Canvas& c)
{
    // The power sign.
    c.Add(Canvas::Arc({50, 54}, 30, 300, 300, 12));
    c.Add(Canvas::Stroke({{50, 12}, {50, 50}}, 12));
}

// A headlamp from the side, its beams to the left.
void Lamp(Canvas& c)
{
    c.Add(Canvas::Circle({58, 50}, 28));
    // Removes everything left of x = 46 over the full height, turning the disc into a half. Lamp
    // therefore has to be drawn before any beams, which lie in that same area.
    c.Cut(Canvas::Polygon({{0, 0}, {46, 0}, {46, 100}, {0, 100}}));
    c.Add(Canvas::RoundedRect({42, 22}, {52, 78}, 4));
}

void HeadlightsOff(Canvas& c)
{
    // The lamp struck through, so it never reads as a letter.
    Lamp(c);
    // The cut is 14 wide and the bar after it 7, so a clear margin of about 3.5 separates the bar
    // from the lamp on either side.
    c.Cut(Canvas::Stroke({{14, 86}, {86, 14}}, 14));
    c.Add(Canvas::Stroke({{16, 84}, {84, 16}}, 7));
}

void HeadlightsLow(Canvas& c)
{
    Lamp(c);
    // Each beam drops 12 on its way out, the first from (34, 30) to (10, 42), which tells low
    // beams from the level high ones.
    for (double y : {30.0, 48.0, 66.0}) c.Add(Canvas::Stroke({{34, y}, {10, y + 12}}, 7));
}

void HeadlightsHigh(Canvas& c)
{
    Lamp(c);
    for (double y : {28.0, 44.0, 60.0, 76.0}) c.Add(Canvas::Stroke({{34, y}, {8, y}}, 7));
}

// The scale sweeps 240 degrees from 150 round to 30, leaving the bottom open as on a dial.
void CruiseControl(Canvas& c)
{
    // A speedometer held at its mark.
    c.Add(Canvas::Arc({50, 58}, 34, 150, 240, 10));
    c.Add(Canvas::Stroke({{50, 58}, {70, 36}}, 8));
    c.Add(Canvas::Circle({50, 58}, 9));
    c.Add(Canvas::Stroke({{50, 14}, {50, 26}}, 6));
}

void Pause(Canvas& c)
{
    c.Add(Canvas::RoundedRect({24, 18}, {42, 82}, 5));
    c.Add(Canvas::RoundedRect({58, 18}, {76, 82}, 5));
}

// --- Gears: the letters of the automatic box and the manual box's steps

void GearDrive(Canvas& c)
{
    // The straight part ends at (46, 18) and (46, 82), exactly where the arc of radius 32 round
    // (46, 50) begins and ends.
    c.Add(Canvas::Stroke({{46, 18}, {32, 18}, {32, 82}, {46, 82}}, 13));
    c.Add(Canvas::Arc({46, 50}, 32, 270, 180, 13));
}

void GearReverse(Canvas& c)
{
    c.Add(Canvas::Stroke({{32, 84}, {32, 18}, {50, 18}}, 13));
    // The bowl spans 35 - 17 = 18 to 35 + 17 = 52, so it joins the top stroke and the middle bar
    // at y 52.
    c.Add(Canvas::Arc({50, 35}, 17, 270, 180, 13));
    c.Add(Canvas::Stroke({{50, 52}, {32, 52}}, 13));
    c.Add(Canvas::Stroke({{48, 52}, {70, 84}}, 13));
}

// The arrow carries a plus sign below it; GearDown has a minus sign above its arrow.
void GearUp(Canvas& c)
{
    c.Add(Canvas::Polygon({{50, 8}, {86, 50}, {14, 50}}));
    c.Add(Canvas::Stroke({{50, 60}, {50, 90}}, 10));
    c.Add(Canvas::Stroke({{35, 75}, {65, 75}}, 10));
}

void GearDown(Canvas& c)
{
    c.Add(Canvas::Polygon({{50, 92}, {86, 50}, {14, 50}}));
    c.Add(Canvas::Stroke({{35, 25}, {65, 25}}, 10));
}

// --- The side buttons

void MapPicture(Canvas& c)
{
    c.Add(Canvas::Polygon({{8, 22}, {36, 12}, {64, 22}, {92, 12}, {92, 78}, {64, 88}, {36, 78}, {8, 88}}));
    // The folds are cut along x 36 and 64, where the outline has its corners; moving one means
    // moving the other.
    c.Cut(Canvas::Stroke({{36, 12}, {36, 78}}, 4));
    c.Cut(Canvas::Stroke({{64, 22}, {64, 88}}, 4));
}

void CbRadio(Canvas& c)
{
    c.Add(Canvas::RoundedRect({30, 30}, {72, 92}, 8));
    c.Add(Canvas::Stroke({{38, 32}, {38, 8}}, 7));
    for (double y : {46.0, 56.0, 66.0}) c.Cut(Canvas::Stroke({{40, y}, {62, y}}, 4));
    c.Cut(Canvas::Circle({51, 80}, 5));
    // A quarter-like wave from the upper right to the right, centred near the aerial's tip.
    c.Add(Canvas::Arc({38, 10}, 14, -60, 60, 5));
}

// A truck from the side, nose right, in the box the corners give.
void Truck(Canvas& c, double left, double top, double width)
{
    // The truck is laid out 80 wide and 50 high, the wheels reaching lowest at 42 + 8. A width of
    // 76 gives k = 0.95 and a height of 47.5, so from top 44 it ends at 91.5.
    const double k = width / 80;
    const auto at = [&](double x, double y) { return P{left + x * k, top + y * k}; };
    c.Add(Canvas::RoundedRect(at(0, 0), at(50, 34), 3 * k));           // the box body
    c.Add(Canvas::RoundedRect(at(52, 8), at(78, 34), 5 * k));          // the cab
    c.Cut(Canvas::RoundedRect(at(64, 12), at(74, 21), 2 * k));         // its window
    c.Add(Canvas::RoundedRect(at(0, 32), at(80, 40), 2 * k));          // the chassis
    // The wheels come after the chassis because their hub holes must also cut through its lower
    // edge, which reaches y 40 while the holes start at 39.
    for (double x : {12.0, 38.0, 66.0}) {
        c.Add(Canvas::Circle(at(x, 42), 8 * k));
        c.Cut(Canvas::Circle(at(x, 42), 3 * k));
    }
}

void ChangeTruck(Canvas& c)
{
    // With its top at 44 the truck stays below the lower arrow's head, which ends at y 42.
    Truck(c, 12, 44, 76);
    // Swap arrows above it.
    c.Add(Canvas::Stroke({{26, 16}, {74, 16}}, 7));
    c.Add(Canvas::Polygon({{82, 16}, {68, 6}, {68, 26}}));
    c.Add(Canvas::Stroke({{26, 32}, {74, 32}}, 7));
    c.Add(Canvas::Polygon({{18, 32}, {32, 22}, {32, 42}}));
}

void UpgradeTruck(Canvas& c)
{
    Truck(c, 4, 48, 70);
    // A rising arrow beside it.
    c.Add(Canvas::Polygon({{82, 6}, {98, 28}, {66, 28}}));
    c.Add(Canvas::Stroke({{82, 26}, {82, 58}}, 10));
}

void CancelJob(Canvas& c)
{
    c.Add(Canvas::Ring({50, 50}, 34, 11));
    // The bar's ends lie 23 * 1.41, about 32.5, from the centre, so they run into the ring of
    // radius 34.
    c.Add(Canvas::Stroke({{27, 27}, {73, 73}}, 11));
}

// --- The dashboard

void Fatigue(Canvas& c)
{
    c.Add(Canvas::Stroke({{14, 36}, {52, 36}, {14, 82}, {52, 82}}, 11));
    c.Add(Canvas::Stroke({{60, 16}, {86, 16}, {60, 46}, {86, 46}}, 8));
}

void DamageTruck(Canvas& c) { Truck(c, 8, 26, 84); }

void DamageTrailer(Canvas& c)
{
    c.Add(Canvas::RoundedRect({6, 26}, {94, 66}, 4));
    c.Add(Canvas::Stroke({{16, 66}, {16, 84}}, 6)); // the landing legs
    // The wheels reach up to 72 - 9 = 63, into the body that ends at 66, so they hang on it
    // without a gap.
    for (double x : {64.0, 82.0}) {
        c.Add(Canvas::Circle({x, 72}, 9));
        c.Cut(Canvas::Circle({x, 72}, 3.5));
    }
}

void Yawning(Canvas& c)
{
    c.Add(Canvas::Circle({50, 50}, 40));
    // Eyes and mouth are holes in the face, so whatever is behind the icon shows through them.
    c.Cut(Canvas::Stroke({{26, 38}, {40, 42}}, 5));
    c.Cut(Canvas::Stroke({{60, 42}, {74, 38}}, 5));
    c.Cut(Canvas::TurnedRect({50, 66}, 10, 14, 10, 0));
}

void Needle(Canvas& c)
{
    // Drawn to be stretched thin: its base fills the cell's width.
    c.Add(Canvas::Polygon({{50, 2}, {84, 84}, {50, 98}, {16, 84}}));
}

void Spinner(Canvas& c)
{
    // Eight dots, 45 degrees apart and clockwise from the right, shrink from radius 12 to 5, which
    // gives the picture a direction to turn in.
    for (int k = 0; k < 8; ++k) {
        const double angle = k * std::numbers::pi / 4;
        c.Add(Canvas::Circle({50 + 34 * std::cos(angle), 50 + 34 * std::sin(angle)}, 12 - k * 1.0));
    }
}

// --- Panels and the job board

void Ok(Canvas& c) { c.Add(Canvas::Stroke({{18, 54}, {40, 76}, {84, 28}}, 14)); }

void Close(Canvas& c)
{
    c.Add(Canvas::Stroke({{24, 24}, {76, 76}}, 14));
    c.Add(Canvas::Stroke({{76, 24}, {24, 76}}, 14));
}

void Retry(Canvas& c)
{
    // Sweeps 290 degrees from -40 to 250, leaving a gap of 70. It starts near (73, 35), which the
    // head below covers.
    c.Add(Canvas::Arc({50, 54}, 30, -40, 290, 11));
    // The head at the start of the sweep, pointing along it backwards.
    c.Add(Canvas::Polygon({{62, 8}, {90, 30}, {60, 42}}));
}

// --- Photo mode

void Upload(Canvas& c)
{
    // An arrow rising out of an open tray.
    c.Add(Canvas::Polygon({{50, 6}, {80, 38}, {60, 38}, {60, 64}, {40, 64}, {40, 38}, {20, 38}}));
    c.Add(Canvas::Stroke({{12, 62}, {12, 88}, {88, 88}, {88, 62}}, 10));
}

void Share(Canvas& c)
{
    // Three linked points, the one on the left passing to the two on the right.
    c.Add(Canvas::Stroke({{74, 22}, {26, 50}, {74, 78}}, 8));
    // The discs sit on the three corners of the line, so they hide its ends and its bend.
    c.Add(Canvas::Circle({26, 50}, 15));
    c.Add(Canvas::Circle({74, 22}, 15));
    c.Add(Canvas::Circle({74, 78}, 15));
}

void TakeJob(Canvas& c)
{
    // A crate with its straps.
    c.Add(Canvas::RoundedRect({16, 24}, {84, 88}, 6));
    // The straps are gaps in the crate and are cut before the loading arrow is added above it.
    c.Cut(Canvas::Stroke({{16, 46}, {84, 46}}, 5));
    c.Cut(Canvas::Stroke({{50, 24}, {50, 88}}, 5));
    // Loaded from above.
    c.Add(Canvas::Polygon({{34, 2}, {66, 2}, {50, 16}}));
}

void ShowJobs(Canvas& c)
{
    c.Add(Canvas::RoundedRect({20, 14}, {80, 92}, 7));
    c.Add(Canvas::RoundedRect({36, 6}, {64, 22}, 4));
    for (double y : {38.0, 54.0, 70.0}) {
        // Each row of the list is a bullet and a line cut out of the board.
        c.Cut(Canvas::Circle({32, y}, 4));
        c.Cut(Canvas::Stroke({{42, y}, {68, y}}, 5));
    }
}

void AutoPark(Canvas& c)
{
    c.Add(Canvas::RoundedRect({12, 12}, {88, 88}, 16));
    // The letter is cut out of the plate. Its bowl spans 39 - 13 = 26 to 39 + 13 = 52, meeting the
    // strokes at both heights.
    c.Cut(Canvas::Stroke({{38, 76}, {38, 26}, {52, 26}}, 11));
    c.Cut(Canvas::Arc({52, 39}, 13, 270, 180, 11));
    c.Cut(Canvas::Stroke({{52, 52}, {38, 52}}, 11));
}

void Axles(Canvas& c)
{
    // Three axles' wheels under a beam: the several-axles notice.
    c.Add(Canvas::RoundedRect({6, 30}, {94, 40}, 3));
    for (double x : {22.0, 50.0, 78.0}) {
        c.Add(Canvas::Circle({x, 62}, 15));
        c.Cut(Canvas::Circle({x, 62}, 5));
    }
}

// --- The driving-mode choices

void ModeTilt(Canvas& c)
{
    c.Add(Canvas::TurnedRect({50, 54}, 17, 30, 6, 25));
    // Same centre and angle as the body, so the screen sits squarely in its frame; change the tilt
    // in both lines.
    c.Cut(Canvas::TurnedRect({50, 54}, 11, 21, 2, 25));
    // This arc covers 195 to 235 degrees and the second -55 to -15, its mirror image about x = 50.
    c.Add(Canvas::Arc({50, 54}, 44, 195, 40, 6));
    c.Add(Canvas::Polygon({{6, 36}, {2, 54}, {18, 50}}));
    c.Add(Canvas::Arc({50, 54}, 44, -55, 40, 6));
    c.Add(Canvas::Polygon({{94, 72}, {98, 54}, {82, 58}}));
}

void ModeButtons(Canvas& c)
{
    c.Add(Canvas::RoundedRect({4, 28}, {46, 72}, 9));
    c.Cut(Canvas::Polygon({{14, 50}, {34, 36}, {34, 64}}));
    c.Add(Canvas::RoundedRect({54, 28}, {96, 72}, 9));
    // The mirror image of the other arrow: x 14 becomes 86 and 34 becomes 66.
    c.Cut(Canvas::Polygon({{86, 50}, {66, 36}, {66, 64}}));
}

void ModeWheel(Canvas& c)
{
    c.Add(Canvas::Ring({50, 50}, 37, 11));
    c.Add(Canvas::Circle({50, 50}, 12));
    // The spokes run from x 14 to 86, into the ring on both sides, so rim, hub and spokes form one
    // shape.
    c.Add(Canvas::Stroke({{14, 48}, {86, 48}}, 9));
    c.Add(Canvas::Stroke({{50, 50}, {50, 86}}, 9));
}

// The map keeps the names sorted, which fixes the order Names gives and so the atlas cells. The
// transparent comparison std::less<> lets Draw look up a string_view without making a string.
const std::map<std::string, std::function<void(Canvas&)>, std::less<>>& Table()
{
    static const std::map<std::string, std::function<void(Canvas&)>, std::less<>> table{
        {"accelerate", Accelerate},
        {"brake", Brake},
        {"steer_left", [](Canvas& c) { Steer(c, true); }},
        {"steer_right", [](Canvas& c) { Steer(c, false); }},
        {"blink_left", [](Canvas& c) { Blink(c, true); }},
        {"blink_right", [](Canvas& c) { Blink(c, false); }},
        {"hazards", Hazards},
        {"horn", Horn},
        {"camera", CameraButton},
        {"wipers", Wipers},
        {"start_engine", StartEngine},
        {"headlights_off", HeadlightsOff},
        {"headlights_low", HeadlightsLow},
        {"headlights_high", HeadlightsHigh},
        {"cruisecontrol", CruiseControl},
        {"pause", Pause},
        {"gear_drive", GearDrive},
        {"gear_reverse", GearReverse},
        {"gear_up", GearUp},
        {"gear_down", GearDown},
        {"map", MapPicture},
        {"cb_radio", CbRadio},
        {"change_truck", ChangeTruck},
        {"upgrade_truck", UpgradeTruck},
        {"cancel_job", CancelJob},
        {"fatigue", Fatigue},
        {"damage_truck", DamageTruck},
        {"damage_trailer", DamageTrailer},
        {"yawning", Yawning},
        {"needle", Needle},
        {"spinner", Spinner},
        {"ok", Ok},
        {"close", Close},
        {"retry", Retry},
        {"take_job", TakeJob},
        {"show_jobs", ShowJobs},
        {"upload", Upload},
        {"share", Share},
        {"autopark", AutoPark},
        {"axles", Axles},
        {"mode_tilt", ModeTilt},
        {"mode_buttons", ModeButtons},
        {"mode_wheel", ModeWheel},
    };
    return table;
}

} // namespace

const std::vector<std::string>& HudPictograms::Names()
{
    // Filled once, on the first call. A new pictogram shifts the cells of the names sorted after
    // it, so sprites are to be found by name and not by a remembered position.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, draw] : Table()) all.push_back(name);
        return all;
    }();
    return names;
}

// An unknown name leaves the canvas untouched. Names taken from Names() are found, as both read
// the same table.
bool HudPictograms::Draw(std::string_view name, PictogramCanvas& canvas)
{
    const auto entry = Table().find(name);
    if (entry == Table().end()) return false;
    entry->second(canvas);
    return true;
}

PictogramCanvas::Style HudPictograms::Style()
{
    PictogramCanvas::Style style;
    style.fillTop = {255, 255, 255, 255};
    style.fillBottom = {226, 230, 236, 255};
    style.outline = {16, 18, 22, 235};
    style.outlineWidth = 4.5;
    return style;
}

// The corner ends at 1 + 24 = 25, inside PlateBorder's 30, so slicing at the border leaves the
// round corners unstretched.
void HudPictograms::DrawPlate(PictogramCanvas& canvas) { canvas.Add(PictogramCanvas::RoundedRect({1, 1}, {99, 99}, 24)); }

// Sets a rim where the pictograms' style sets an outline; the fields left out keep the canvas's
// defaults.
PictogramCanvas::Style HudPictograms::PlateStyle()
{
    PictogramCanvas::Style style;
    style.fillTop = {255, 255, 255, 255};
    style.fillBottom = {196, 200, 208, 255};
    style.rim = {140, 144, 152, 255};
    style.rimWidth = 3;
    return style;
}
