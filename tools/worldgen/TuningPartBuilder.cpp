/*
 * Builds the models of tuning parts and wheels from scaled boxes and cylinders and writes each one
 * as a JSON file. All walks the catalogue's groups, joins a group's resource prefix to an index n
 * to form the path, and picks a builder by that prefix; n also sets the name and often the finish
 * or size. The two flags are added outside the catalogue. The small flag draws a generated mesh
 * instead of primitives, so WriteAll writes that mesh file after the parts.
 */
#include "tools/worldgen/TuningPartBuilder.h"

#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr Rgb Chrome{0.75, 0.76, 0.8};
constexpr Rgb DarkMetal{0.18, 0.18, 0.2};
constexpr Rgb Tyre{0.08, 0.08, 0.08};
constexpr Rgb LampOff{0.45, 0.42, 0.35};
constexpr Rgb LampOn{1.0, 0.95, 0.75};
constexpr Rgb Amber{0.95, 0.55, 0.05};
constexpr Rgb PlateWhite{0.95, 0.95, 0.92};
constexpr double WheelRadius = 0.52;

// Part n of a group looks a little different from part n - 1: a finish from this list.
constexpr std::array<Rgb, 5> Finishes{Chrome, DarkMetal, Rgb{0.55, 0.12, 0.1}, Rgb{0.85, 0.7, 0.2}, Rgb{0.2, 0.3, 0.55}};
// Wraps round after five: part 5 is Chrome again and part 6 DarkMetal, so neighbours in a group
// always differ.
Rgb Finish(int n) { return Finishes[static_cast<size_t>(n) % Finishes.size()]; }

OrderedJson ColorArray(Rgb c) { return OrderedJson::array({c.r, c.g, c.b}); }

// Holds both looks of a lamp. Only the lit one has an emission, in the same colour as its surface.
OrderedJson Lamp(Rgb off, Rgb on)
{
    OrderedJson light;
    light["type"] = "VehicleLight";
    light["matOn"] = {{"color", ColorArray(on)}, {"emission", ColorArray(on)}};
    light["matOff"] = {{"color", ColorArray(off)}};
    return light;
}

// A tube across the truck, along x.
ContentObject& Bar(ContentObject& parent, std::string name, Vec3 at, double length, double thickness, Rgb color)
{
    // The quarter turn about z lays the cylinder's own y axis along x, so the length still goes
    // into the y scale. That scale takes half the length: a bar of 2.3 gets 1.15.
    return parent.Child(std::move(name)).At(at).Rotated({0, 0, 90}).Scaled({thickness, length / 2, thickness}).With(Components::Mesh("Cylinder", color));
}

// A row of lamps shown as one box, with its lamp switching the box's material.
void LampRow(ContentObject& part, Vec3 at, Vec3 size, Rgb off = LampOff)
{
    // The box is drawn in the same colour as the lamp's off state, so the row looks unlit before
    // anything switches it. Both components go on one child.
    OrderedJson renderer = Components::Box(off, false);
    part.Child("Lamps").At(at).Scaled(size).With(renderer).With(Lamp(off, LampOn));
}

// Higher parts are taller but have a shorter top bar: n = 2 gives a height of 0.8 and a bar of
// 1.9. The posts stay at 0.8 to each side, so at n = 5 the bar of 1.6 just reaches their centres,
// and a higher n would leave them outside it.
ContentObject Bullbar(int n)
{
    ContentObject part("bullbar_" + std::to_string(n));
    const Rgb finish = Finish(n);
    const double height = 0.5 + 0.15 * n;
    Bar(part, "LowBar", {0, 0.1, 0}, 2.3, 0.09, finish);
    Bar(part, "TopBar", {0, height, 0}, 2.1 - 0.1 * n, 0.08, finish);
    for (double side : {-1.0, 1.0}) {
        // Centred between the two bars, with half the height as its y scale, the post runs from
        // 0.05 to height + 0.05 and so passes through both bars.
        part.Child(side < 0 ? "PostL" : "PostR").At({side * 0.8, (0.1 + height) / 2, 0}).Scaled({0.08, height / 2, 0.08})
            .With(Components::Mesh("Cylinder", finish));
    }
    LampRow(part, {0, height + 0.08, 0.02}, {0.9, 0.1, 0.1});
    return part;
}

// The strip narrows by 0.2 a part: at n = 7 the frame is 0.2 wide and the lamps 0.1, and at n = 8
// nothing would be left. A longer group needs a smaller step.
ContentObject GrillLeds(int n)
{
    ContentObject part("grill_leds_" + std::to_string(n));
    part.Child("Frame").Scaled({1.6 - 0.2 * n, 0.06, 0.03}).With(Components::Box(DarkMetal, false));
    // The frame reaches z = 0.015 and the lamps 0.03, so they stand out on the +z side instead of
    // being buried in it.
    LampRow(part, {0, 0, 0.02}, {1.5 - 0.2 * n, 0.04, 0.02}, {0.3, 0.35, 0.4});
    return part;
}

ContentObject TopRollbar(int n)
{
    ContentObject part("top_rollbar_" + std::to_string(n));
    const Rgb finish = Finish(n);
    Bar(part, "Bar", {0, 0.25, 0}, 2.2, 0.07, finish);
    for (double side : {-1.0, 1.0}) {
        // Half the foot's length is both its y scale and its y position, so it stands on the
        // part's origin and ends at 0.24, inside the bar.
        part.Child(side < 0 ? "FootL" : "FootR").At({side * 1.0, 0.12, 0}).Scaled({0.06, 0.12, 0.06}).With(Components::Mesh("Cylinder", finish));
    }
    // The row widens by 0.3 a part and is as wide as the bar, 2.2, at n = 6.
    LampRow(part, {0, 0.36, 0.02}, {0.4 + 0.3 * n, 0.12, 0.12});
    return part;
}

// Only the name depends on n; the shape is the same for the whole group.
ContentObject Antenna(int n)
{
    ContentObject part("antenna_" + std::to_string(n));
    part.Child("Foot").At({0, 0.03, 0}).Scaled({0.08, 0.03, 0.08}).With(Components::Mesh("Cylinder", DarkMetal));
    part.Child("Whip").At({0, 0.6, 0}).Scaled({0.015, 0.6, 0.015}).With(Components::Mesh("Cylinder", DarkMetal));
    return part;
}

// Here too n changes only the name. The lamps are plain amber cylinders that carry no
// VehicleLight, unlike the rows made by LampRow.
ContentObject Beacon(int n)
{
    ContentObject part("beacon_" + std::to_string(n));
    part.Child("Base").At({0, 0.04, 0}).Scaled({1.2, 0.08, 0.25}).With(Components::Box(DarkMetal));
    for (double side : {-1.0, 1.0})
        part.Child(side < 0 ? "LampL" : "LampR").At({side * 0.45, 0.14, 0}).Scaled({0.2, 0.12, 0.2}).With(Components::Mesh("Cylinder", Amber));
    return part;
}

ContentObject Exhaust(int n)
{
    ContentObject part("exhaust_" + std::to_string(n));
    const double height = 2.6 + 0.2 * n;
    const Rgb finish = Finish(n);
    // Position and y scale both use half the height, so the pipe stands on the origin however tall
    // it is: n = 1 gives 2.8, centred at 1.4. It also gets 0.02 thicker with each part.
    part.Child("Pipe").At({0, height / 2, 0}).Scaled({0.16 + 0.02 * n, height / 2, 0.16 + 0.02 * n}).With(Components::Mesh("Cylinder", finish));
    part.Child("Tip").At({0, height + 0.08, -0.05}).Rotated({-30, 0, 0}).Scaled({0.18, 0.1, 0.18}).With(Components::Mesh("Cylinder", finish));
    return part;
}

// The plate faces the part's -z side; its letters stand just in front of it.
ContentObject NamePlate(int n)
{
    const std::string name = "nameplate_" + std::to_string(n);
    ContentObject part(name);
    OrderedJson plate;
    plate["type"] = "NamePlatePart";
    // The reference is a path made of the part's own name and its child's, so it must change along
    // with the child called "Text" below.
    plate["textmesh"] = Components::Ref(name + "/Text");
    part.With(plate);
    part.Child("Plate").Scaled({0.9, 0.22, 0.02}).With(Components::Box(PlateWhite, false));
    OrderedJson text;
    text["type"] = "TextMesh";
    text["characterSize"] = 0.2;
    text["color"] = OrderedJson::array({0.08, 0.08, 0.1});
    // The plate is 0.02 thick, so its face lies at z = -0.01 and the letters float 0.005 in front.
    // Any nearer than -0.01 and the plate would hide them.
    part.Child("Text").At({0, 0, -0.015}).With(text);
    return part;
}

// A skirt round the frame below its rails, one box a metre long: the spawn scales it to the frame.
ContentObject FrameCover(int n)
{
    ContentObject part("framecover_" + std::to_string(n));
    // Keep the z size at 1, since the later scaling multiplies it. The skirt is the same for each
    // n.
    part.Child("Skirt").Scaled({2.2, 0.36, 1}).With(Components::Box({0.8, 0.8, 0.8}));
    return part;
}

// A wheel model for the right-hand side: the rim's face looks out along +x.
ContentObject Wheel(const std::string& name, int n, bool rear)
{
    ContentObject wheel(name);
    const double width = rear ? 0.5 : 0.35;
    // A cylinder turned onto the x axis: its y scale is half the width, and the other two are the
    // full diameter of 1.04.
    wheel.Child("Tyre").Rotated({0, 0, 90}).Scaled({WheelRadius * 2, width / 2, WheelRadius * 2}).With(Components::Mesh("Cylinder", Tyre));
    // Wheel 0 has a plain grey rim outside the list of finishes, so the list starts at wheel 1: n
    // - 1 = 0 gives Chrome.
    const Rgb rim = n == 0 ? Rgb{0.5, 0.5, 0.52} : Finish(n - 1);
    // The rim is a thin disc centred on the tyre's outer side, so 0.01 of it shows beyond the
    // rubber. Its diameter, 0.624, is 0.6 of the tyre's.
    wheel.Child("Rim").At({width / 2, 0, 0}).Rotated({0, 0, 90}).Scaled({WheelRadius * 1.2, 0.01, WheelRadius * 1.2}).With(Components::Mesh("Cylinder", rim));
    // The hub starts at the tyre's side and reaches 0.04 out, past the rim. Wheel 0 goes without
    // one.
    if (n > 0) wheel.Child("Hub").At({width / 2 + 0.02, 0, 0}).Rotated({0, 0, 90}).Scaled({0.2, 0.02, 0.2}).With(Components::Mesh("Cylinder", Chrome));
    return wheel;
}

// Two pennants at the cab roof's front corners: one renderer, poles in slot 0 and cloths in slot 1.
ContentObject SmallFlag()
{
    ContentObject part("small_flag_0");
    OrderedJson renderer;
    renderer["type"] = "MeshRenderer";
    renderer["meshFile"] = TuningPartBuilder::SmallFlagMesh;
    // The order must match the submeshes filled in SmallFlagMeshFile: chrome for the poles first,
    // white for the cloths second.
    renderer["materials"] = OrderedJson::array({OrderedJson{{"color", ColorArray(Chrome)}}, OrderedJson{{"color", ColorArray({1, 1, 1})}}});
    part.With(renderer);
    return part;
}

// A pole behind the cab; the cloth's renderer is two levels down, where the flag's picture goes.
ContentObject BigFlag()
{
    ContentObject part("big_flag_0");
    OrderedJson cloth = Components::Box({1, 1, 1}, false);
    // Overrides the shader of the box's first material, so this relies on Components::Box filling
    // a "materials" list.
    cloth["materials"][0]["shader"] = "Flag/Wave";
    // The position sits on the unscaled "Flag" node and the size on its child. The cloth trails
    // from z = -0.05 to -0.95 behind the pole, its top at 1.85 just under the pole's 1.9.
    part.Child("Flag").At({0, 1.55, -0.5}).Child("Cloth").Scaled({0.02, 0.6, 0.9}).With(cloth);
    part.Child("Pole").At({0, 0.95, 0}).Scaled({0.04, 0.95, 0.04}).With(Components::Mesh("Cylinder", Chrome));
    return part;
}

// The prefix must match exactly, with its trailing underscore. Whatever isn't listed becomes a
// frame cover, so a new kind of part needs its own line here or it will come out as a skirt.
ContentObject BoltOn(const std::string& prefix, int n)
{
    if (prefix == "bullbar_") return Bullbar(n);
    if (prefix == "grill_leds_") return GrillLeds(n);
    if (prefix == "top_rollbar_") return TopRollbar(n);
    if (prefix == "antenna_") return Antenna(n);
    if (prefix == "beacon_") return Beacon(n);
    if (prefix == "exhaust_") return Exhaust(n);
    if (prefix == "nameplate_") return NamePlate(n);
    return FrameCover(n);
}

// Box corners for the mesh file: 4 vertices per face, wound clockwise seen from outside.
struct MeshFile {
    // Flat lists: three numbers a vertex for positions and normals, two for uvs. Both submeshes
    // index into these same vertices.
    std::vector<double> positions, normals, uvs;
    // Two empty index lists from the start, so AddBox accepts submesh 0 or 1 and nothing else.
    std::vector<std::vector<unsigned>> submeshes{2};

    // Faces don't share vertices, so each keeps its own flat normal and a full 0 to 1 texture
    // square. One box adds 24 vertices and 36 indices.
    void AddBox(size_t submesh, Vec3 centre, Vec3 size)
    {
        const Vec3 h{size.x / 2, size.y / 2, size.z / 2};
        for (int axis = 0; axis < 3; ++axis) {
            for (double sign : {-1.0, 1.0}) {
                // Two edges across the face and its outward normal.
                Vec3 n{}, u{}, v{};
                if (axis == 0) n = {sign, 0, 0}, u = {0, 0, 2 * h.z}, v = {0, 2 * h.y, 0};
                if (axis == 1) n = {0, sign, 0}, u = {2 * h.x, 0, 0}, v = {0, 0, 2 * h.z};
                if (axis == 2) n = {0, 0, sign}, u = {2 * h.x, 0, 0}, v = {0, 2 * h.y, 0};
                // The face's first corner: from the box's centre out to the face, then back by
                // half of each edge. For a box of size 2 at the origin, the +x face starts at (1,
                // -1, -1).
                const Vec3 c{centre.x + n.x * h.x - (u.x + v.x) / 2, centre.y + n.y * h.y - (u.y + v.y) / 2,
                             centre.z + n.z * h.z - (u.z + v.z) / 2};
                // Has to be read before the corners are added; the second box's first face starts
                // at 24.
                const unsigned first = static_cast<unsigned>(positions.size() / 3);
                const Vec3 corners[4] = {c, {c.x + u.x, c.y + u.y, c.z + u.z}, {c.x + u.x + v.x, c.y + u.y + v.y, c.z + u.z + v.z},
                                         {c.x + v.x, c.y + v.y, c.z + v.z}};
                const double cornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k) {
                    positions.insert(positions.end(), {corners[k].x, corners[k].y, corners[k].z});
                    normals.insert(normals.end(), {n.x, n.y, n.z});
                    uvs.insert(uvs.end(), {cornerUv[k][0], cornerUv[k][1]});
                }
                // Cross(u, v) along the normal keeps (0, 1, 2) as the engine's meshes wind; else flip.
                const Vec3 cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
                // The edges are the same for both signs of an axis, so one of the two faces always
                // needs flipping. For the +x face of a box of size 2 the cross product is (-4, 0,
                // 0), against the normal, so its triangles are 0, 2, 1 and 0, 3, 2.
                const bool along = cross.x * n.x + cross.y * n.y + cross.z * n.z >= 0;
                std::vector<unsigned>& list = submeshes[submesh];
                if (along) list.insert(list.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                else list.insert(list.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            }
        }
    }
};

} // namespace

// The positions already hold the offsets of 1.05 to each side, so SmallFlag needs no children to
// place them. Each cloth spans heights 0.36 to 0.6, level with its pole's top, and starts inside
// the pole so that no gap shows.
OrderedJson TuningPartBuilder::SmallFlagMeshFile()
{
    MeshFile mesh;
    for (double side : {-1.0, 1.0}) {
        mesh.AddBox(0, {side * 1.05, 0.3, 0}, {0.03, 0.6, 0.03});
        mesh.AddBox(1, {side * 1.05, 0.48, -0.2}, {0.01, 0.24, 0.38});
    }
    OrderedJson file;
    file["positions"] = mesh.positions;
    file["normals"] = mesh.normals;
    file["uvs"] = mesh.uvs;
    file["submeshes"] = mesh.submeshes;
    return file;
}

// Keys are paths under the resources folder without the ".json" that WriteAll adds.
std::map<std::string, ContentObject> TuningPartBuilder::All(const TuningCatalogue& catalogue)
{
    std::map<std::string, ContentObject> parts;
    for (const TuningCatalogue::GroupRow& group : catalogue.Groups()) {
        const std::string& resource = group.resource;
        // A group has as many parts as it has prices; the prices themselves aren't used.
        for (int n = 0; n < static_cast<int>(group.prices.size()); ++n) {
            const std::string path = resource + std::to_string(n);
            // 12 is the length of "TuningParts/", so the two must change together:
            // "TuningParts/bullbar_" is passed on as "bullbar_". A resource that fits none of the
            // three branches gets no part.
            if (resource.starts_with("TuningParts/")) parts.emplace(path, BoltOn(resource.substr(12), n));
            else if (resource == "Wheels/wheel_f_") parts.emplace(path, Wheel("wheel_f_" + std::to_string(n), n, false));
            else if (resource == "Wheels/wheel_r_") parts.emplace(path, Wheel("wheel_r_" + std::to_string(n), n, true));
        }
    }
    // emplace keeps an entry that is already there, so a catalogue part with the same path would
    // take precedence over these flags.
    parts.emplace("TuningParts/small_flag_0", SmallFlag());
    parts.emplace("TuningParts/big_flag_0", BigFlag());
    return parts;
}

// Stops at the first file that fails and leaves the earlier ones in place.
bool TuningPartBuilder::WriteAll(const TuningCatalogue& catalogue, const std::filesystem::path& resources, std::string& error)
{
    // Creates the folder for each file, as the paths carry subfolders such as "Wheels/". Sets
    // error only on failure.
    const auto write = [&](const std::filesystem::path& file, const OrderedJson& json) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::trunc);
        out << json.dump() << '\n';
        if (!out) error = file.string() + ": can't be written";
        return static_cast<bool>(out);
    };
    for (const auto& [path, part] : All(catalogue)) {
        if (!write(resources / (path + ".json"), part.ToJson())) return false;
    }
    // Uses the same SmallFlagMesh path that SmallFlag puts in its renderer, which is how the part
    // finds its mesh.
    return write(resources / SmallFlagMesh, SmallFlagMeshFile());
}
