/*
 * Appends low-poly pieces to a parent object: tiled roads and ground, boxes, triggers, poles,
 * trees and traffic routes. Positions come in on the flat plane, and each piece works out its own
 * height, so that tops or feet land on the intended level. Long strips share one tiling helper,
 * which hands centre, length and yaw to a callback that builds the tile. Lane points and the hash
 * are plain calculations that touch no object. Nothing is kept between calls, so the same input
 * gives the same pieces.
 */
#include "tools/worldgen/MapPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Tiles of at most TileLength covering a segment, each centred on its own piece.
template <class MakeTile> void TileAlong(Vec2 from, Vec2 to, MakeTile makeTile)
{
    // A strip of 250 gives ceil(2.5) = 3 tiles of 83.3 with centres at 41.7, 125 and 208.3: the
    // tiles are evened out instead of leaving a short rest at the end. Two equal points give no
    // tile, as they have no direction.
    Vec2 span = to - from;
    double length = span.Length();
    if (length <= 0) return;
    int count = std::max(1, static_cast<int>(std::ceil(length / MapPieces::TileLength)));
    double piece = length / count;
    Vec2 direction = span.Normalized();
    for (int i = 0; i < count; ++i) makeTile(from + direction * (piece * (i + 0.5)), piece, direction.Yaw());
}

// Slabs are placed by their centre, so each caller sinks them by half of this to bring the top to
// the wanted height.
constexpr double SlabThickness = 0.2;
// The road and the ground under it never damage a truck: touching them (a trailer's legs, a
// chassis bottoming out) is no crash.
constexpr int NeverDamagesLayer = 8;

// What the wheels feel under a tile (grip, rolling resistance, the rolling sound); names as the
// trucks' surface tables know them.
OrderedJson GroundMaterial(const char* material)
{
    OrderedJson ground;
    ground["type"] = "GroundMaterial";
    ground["material"] = material;
    return ground;
}

// The colour decides the grip, by exact comparison: a dirt road must be given Palette::dirt
// itself, since even a slightly different shade counts as "road".
const char* RoadMaterialOf(Rgb color)
{
    const Rgb dirt = MapPieces::Palette::dirt;
    return color.r == dirt.r && color.g == dirt.g && color.b == dirt.b ? "offroad" : "road";
}

} // namespace

void MapPieces::Road(ContentObject& parent, Vec2 from, Vec2 to, double width, Rgb color)
{
    // The slab's z is its length along the road and its x the width. The centre at -0.1 puts the
    // top at 0.
    TileAlong(from, to, [&](Vec2 centre, double length, double yaw) {
        parent.Child("Road")
            .Layer(NeverDamagesLayer)
            .At(Vec3::On(centre, -SlabThickness / 2))
            .Yawed(yaw)
            .Scaled({width, SlabThickness, length})
            .With(Components::Box(color, false))
            .With(Components::TopFaceCollider())
            .With(GroundMaterial(RoadMaterialOf(color)));
    });
}

void MapPieces::GroundStrip(ContentObject& parent, Vec2 from, Vec2 to, double width, Rgb color)
{
    // The centre at -0.12 puts the top at -0.02, so a road laid over the strip lies above it and
    // the two surfaces don't coincide.
    TileAlong(from, to, [&](Vec2 centre, double length, double yaw) {
        parent.Child("Ground")
            .Layer(NeverDamagesLayer)
            .At(Vec3::On(centre, GroundTop - SlabThickness / 2))
            .Yawed(yaw)
            .Scaled({width, SlabThickness, length})
            .With(Components::Box(color, false))
            .With(Components::TopFaceCollider())
            .With(GroundMaterial("grass"));
    });
}

void MapPieces::GroundArea(ContentObject& parent, Vec2 min, Vec2 max, double tileSize, Rgb color)
{
    // Unlike along a strip, the last tile is cut to fit: 250 at tile size 100 gives 100, 100 and
    // 50. The 0.01 keeps rounding from adding a sliver at the edge. tileSize must be positive or
    // the loop never ends; an empty or reversed rectangle gives no tiles.
    for (double x = min.x; x < max.x - 0.01; x += tileSize) {
        for (double z = min.z; z < max.z - 0.01; z += tileSize) {
            double w = std::min(tileSize, max.x - x);
            double d = std::min(tileSize, max.z - z);
            parent.Child("Ground")
                .Layer(NeverDamagesLayer)
                .At({x + w / 2, GroundTop - SlabThickness / 2, z + d / 2})
                .Scaled({w, SlabThickness, d})
                .With(Components::Box(color, false))
                .With(Components::TopFaceCollider())
                .With(GroundMaterial("grass"));
        }
    }
}

// The patch is 0.02 thick and height is its top: the default spans -0.01 to 0.01 and so shows just
// above a road. Patches that overlap need different heights to keep their tops apart.
ContentObject& MapPieces::Patch(ContentObject& parent, std::string name, Vec2 centre, Vec2 size, double yaw, Rgb color,
                                double height)
{
    return parent.Child(std::move(name))
        .At(Vec3::On(centre, height - 0.01))
        .Yawed(yaw)
        .Scaled({size.x, 0.02, size.z})
        .With(Components::Box(color, false));
}

ContentObject& MapPieces::Building(ContentObject& parent, std::string name, Vec2 centre, Vec3 size, double yaw, Rgb color)
{
    return parent.Child(std::move(name))
        .At(Vec3::On(centre, size.y / 2))
        .Yawed(yaw)
        .Scaled(size)
        .With(Components::Box(color))
        .With(Components::BoxCollider());
}

ContentObject& MapPieces::PlaceholderBuilding(ContentObject& parent, std::string name, Vec2 centre, Vec3 size, double yaw)
{
    return parent.Child(std::move(name)).At(Vec3::On(centre, size.y / 2)).Yawed(yaw).Scaled(size);
}

ContentObject& MapPieces::Trigger(ContentObject& parent, std::string name, std::string tag, Vec2 centre, Vec3 size,
                                  double yaw)
{
    return parent.Child(std::move(name))
        .Tag(std::move(tag))
        .At(Vec3::On(centre, size.y / 2))
        .Yawed(yaw)
        .Scaled(size)
        .With(Components::BoxCollider(true));
}

ContentObject& MapPieces::Pole(ContentObject& parent, std::string name, Vec2 at, double height, Rgb headColor)
{
    ContentObject& pole = parent.Child(std::move(name)).At(Vec3::On(at));
    PoleParts(pole, height, headColor);
    return pole;
}

// The head is centred on the given height and is 1 high, so a pole of height 8 ends at 8.5.
void MapPieces::PoleParts(ContentObject& pole, double height, Rgb headColor)
{
    pole.Child("Post").At({0, height / 2, 0}).Scaled({0.2, height / 2, 0.2}).With(Components::Mesh("Cylinder", Palette::steel));
    pole.Child("Head").At({0, height, 0}).Scaled({0.5, 1.0, 0.5}).With(Components::Box(headColor));
}

// Everything grows with the height except the trunk's fixed thickness. Neither part carries a
// collider.
void MapPieces::Tree(ContentObject& parent, Vec2 at, double height)
{
    ContentObject& tree = parent.Child("Tree").At(Vec3::On(at));
    tree.Child("Trunk").At({0, height * 0.25, 0}).Scaled({0.5, height * 0.25, 0.5}).With(Components::Mesh("Cylinder", Palette::trunk));
    tree.Child("Crown").At({0, height * 0.7, 0}).Scaled({height * 0.5, height * 0.6, height * 0.5}).With(Components::Mesh("Sphere", Palette::leaves));
}

ContentObject& MapPieces::Route(ContentObject& parent, std::string name, const std::vector<Vec2>& points, bool highway)
{
    ContentObject& route = parent.Child(std::move(name));
    for (size_t i = 0; i < points.size(); ++i) {
        route.Child("wp" + std::to_string(i)).At(Vec3::On(points[i])).With(OrderedJson{{"type", "CurrentWaypoint"}, {"Highway", highway}});
    }
    return route;
}

std::vector<Vec2> MapPieces::Lane(const std::vector<Vec2>& centreLine, bool closed, double offset, double spacing)
{
    std::vector<Vec2> lane;
    // A closed path has one more segment, from the last point back to the first. An open path
    // needs at least one point, because the unsigned subtraction would wrap on an empty one; a
    // single point gives an empty lane.
    size_t segments = closed ? centreLine.size() : centreLine.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
        Vec2 a = centreLine[s];
        Vec2 b = centreLine[(s + 1) % centreLine.size()];
        Vec2 direction = (b - a).Normalized();
        Vec2 shift = direction.Right() * offset;
        double length = (b - a).Length();
        int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        // Corners are cut short so that the lanes of both directions never cross there.
        for (int i = 0; i < steps; ++i) {
            // A segment of 100 with spacing 30 and offset 3.5 takes 4 steps, at 0, 25, 50 and 75,
            // and the first moves up to 3.5. Half the length limits that move, so a segment of 4
            // gets its one point in the middle.
            double along = std::clamp(length * i / steps, std::min(offset, length / 2), length);
            lane.push_back(a + direction * along + shift);
        }
        // Segments leave out their end point, since the next one starts there; only the end of an
        // open path must be added.
        if (!closed && s + 1 == segments) lane.push_back(b + shift);
    }
    return lane;
}

double MapPieces::Hash01(int a, int b, int c)
{
    // Mixes in the manner of FNV-1a, but a whole integer at a time, so the order of the arguments
    // matters and negative ones are fine.
    uint32_t h = 2166136261u;
    for (int v : {a, b, c}) {
        h ^= static_cast<uint32_t>(v);
        h *= 16777619u;
        // Carries high bits down into the low ones, which weigh in the remainder below. The result
        // runs from 0 to 0.9999 and never reaches 1.
        h ^= h >> 13;
    }
    return (h % 10000) / 10000.0;
}
