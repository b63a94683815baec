/*
 * Builds the map of one road link as two scenes, the main one with ground, roads, ends and routes,
 * and a detail scene with trees. Positions are relative to the link's hub, and both scenes' root
 * objects are placed at the hub, so the same numbers fit in either. Build first turns the link's
 * ends into arms that run from the map's edge to the hub, then hands these to the helpers, each of
 * which adds its part to the object tree. The finished tree is read for the road network, the
 * counts and the templates, and then written out.
 */
#include "tools/worldgen/LinkMapBuilder.h"

#include "tools/worldgen/MapPieces.h"
#include "tools/worldgen/MapTemplates.h"
#include "tools/worldgen/PlaceMapBuilder.h"
#include "tools/worldgen/RailwayCrossingBuilder.h"
#include "tools/worldgen/TrafficRouteSigns.h"

#include "career/MapNames.h"

#include <cmath>

namespace {

using P = MapPieces;

constexpr double HighwayWidth = 24; // two lanes each way
constexpr double RoadWidth = 10;
constexpr double SpawnHeight = 0.3;
constexpr double EntryDepth = 40; // from the map's end to its entry point
constexpr double RestAreaSide = 45;
constexpr int HighwaySpeedLimit = 80; // km/h, the highway cameras'

// A straight two-ended link drives through its hub; only the rest area and the cameras care
// which arm they sit on, and they sit on the first.
Vec2 AlongRoad(const std::vector<Vec2>& ends, double fraction) { return ends[0] + (ends[1] - ends[0]) * fraction; }

} // namespace

// Arm e belongs to end e of the link's row, an order the entries, switches and routes rely on.
// With the hub at (100, 50) and an end at (100, 250), start is (0, 200), direction (0, -1) and
// length 200, so the arm's yaw is 180.
std::vector<LinkMapBuilder::Arm> LinkMapBuilder::ArmsOf(int link) const
{
    const Vec2 hub = graph_.HubOf(link);
    std::vector<Arm> arms;
    for (size_t e = 0; e < tables_.links[link].ends.size(); ++e) {
        Arm arm;
        arm.start = graph_.ArmStart(link, static_cast<int>(e)) - hub;
        arm.direction = (arm.start * -1.0).Normalized();
        arm.length = arm.start.Length();
        arms.push_back(arm);
    }
    return arms;
}

// The link is an unchecked index into the table. It needs at least one end, since the start is
// placed on arm 0, and a highway needs two.
MapScenes LinkMapBuilder::Build(int link, RoadNetwork& network) const
{
    const LinkRow& row = tables_.links[link];
    const bool highway = row.kind == "highway";
    const double width = highway ? HighwayWidth : RoadWidth;
    const Rgb surface = highway ? P::Palette::highwayAsphalt : P::Palette::asphalt;
    const std::vector<Arm> arms = ArmsOf(link);

    MapScenes scenes;
    scenes.mapId = row.id;
    scenes.path = MapNames::GetMapName(row.id);

    ContentObject root("Map");
    root.Tag("Map").At(Vec3::On(graph_.HubOf(link)));
    ContentObject& ground = root.Child("Ground");
    ContentObject& roads = root.Child("Roads");
    for (const Arm& arm : arms) {
        // Each arm runs on over the overrun beyond the map's end, into the place there.
        const Vec2 from = arm.start - arm.direction * WorldGraph::SwitchOverrun;
        // A highway's grass is 2 * (45 + 35) = 160 wide, reaching 80 to each side, past the
        // motel's middle at 45 + 22 = 67.
        P::GroundStrip(ground, from, {0, 0}, highway ? 2 * (RestAreaSide + 35) : 60, P::Palette::grass);
        P::Road(roads, from, {0, 0}, width, surface);
    }
    AddEnds(root, link, arms, width);
    // The arms' roads all stop at the hub's centre; with three or more a square 36 by 36 covers
    // the place where they meet.
    if (arms.size() > 2) {
        P::GroundArea(ground, {-70, -70}, {70, 70}, 140, P::Palette::grass);
        P::Road(roads, {-18, 0}, {18, 0}, 36, surface); // the junction's square
    }
    // 40 + 30 = 70 in from the first end, in the right-hand lane and facing the hub, which is 30
    // beyond that end's entry point.
    root.Child("Start")
        .At(Vec3::On(arms[0].start + arms[0].direction * (EntryDepth + 30) + arms[0].direction.Right() * P::LaneOffset,
                     SpawnHeight))
        .Yawed(arms[0].direction.Yaw());

    if (highway) {
        // Measured from the first end to the second: over 1000 the cameras stand at 300 and 700
        // and the crossing at 600, clear of both.
        std::vector<Vec2> ends{arms[0].start, arms[1].start};
        Vec2 direction = arms[0].direction;
        AddRestArea(root, arms[0], width);
        ContentObject& cameras = root.Child("SpeedCameras");
        AddSpeedCamera(cameras, 0, AlongRoad(ends, 0.3), direction, width);
        AddSpeedCamera(cameras, 1, AlongRoad(ends, 0.7), direction, width);
        if (row.railwayCrossing) AddRailwayCrossing(root, AlongRoad(ends, 0.6), direction, width);
    }

    // Open routes: from each end through the hub to the next end, in the right-hand lane.
    ContentObject& routes = root.Child("Routes");
    for (size_t e = 0; e < arms.size(); ++e) {
        // The modulo sends the last end back to the first: three arms give 0 to 1, 1 to 2 and 2 to
        // 0, two arms give one route each way.
        const Arm& to = arms[(e + 1) % arms.size()];
        std::vector<Vec2> line{arms[e].start, {0, 0}, to.start};
        P::Route(routes, "Route" + std::to_string(e), P::Lane(line, false, P::LaneOffset, 100), highway)
            .With(Components::Waypoint(false, row.kind == "highway", true));
    }
    root.With(MapDescriptor(row.id, arms.size(), arms.size())).With(MapTemplates::Loader());

    ContentObject detail("Detail");
    detail.At(Vec3::On(graph_.HubOf(link))).With(MapTemplates::Loader());
    AddDetail(detail, arms, width, link);

    // Collect reads the tree, so it must come after the last route is added. The network belongs
    // to the caller.
    network.Collect(root);
    scenes.objectCount = root.CountObjects() + detail.CountObjects();
    scenes.templates = MapTemplates::UsedBy(root, detail);
    scenes.main = SceneFile(root);
    scenes.detail = SceneFile(detail);
    return scenes;
}

// Each end: an entry point facing into the map, and a switch point spanning the road at the
// map's edge that leads back to the place there.
void LinkMapBuilder::AddEnds(ContentObject& root, int link, const std::vector<Arm>& arms, double roadWidth) const
{
    const LinkRow& row = tables_.links[link];
    ContentObject& entries = root.Child("Entries");
    ContentObject& switches = root.Child("Switches");
    for (size_t e = 0; e < arms.size(); ++e) {
        const Arm& arm = arms[e];
        // Numbered by the end's index, so reordering a link's ends also renumbers its entries.
        entries.Child("Entry" + std::to_string(e))
            .At(Vec3::On(arm.start + arm.direction * EntryDepth + arm.direction.Right() * P::LaneOffset, SpawnHeight))
            .Yawed(arm.direction.Yaw());
        const int place = row.ends[e];
        OrderedJson target;
        target["type"] = "SwitchMap";
        target["map_id"] = std::to_string(place);
        // The entry to arrive at, which the graph gives for this end of this link.
        target["enter_spawn_id"] = graph_.EntryIndexAt(link, static_cast<int>(e));
        // The trigger lies 5 in from the edge and the entry 40, so a truck that arrives stands 35
        // beyond it, facing away. It is 8 wider than the road: 32 on a highway, 18 elsewhere.
        P::Trigger(switches, "Switch_" + std::to_string(place), "switch_map", arm.start + arm.direction * 5,
                   {roadWidth + 8, 6, 4}, arm.direction.Yaw())
            .With(std::move(target));
    }
}

// Halfway along the first arm, on the right of a driver coming from the first end.
void LinkMapBuilder::AddRestArea(ContentObject& root, const Arm& arm, double roadWidth) const
{
    Vec2 middle = arm.start + arm.direction * (arm.length * 0.5);
    Vec2 side = arm.direction.Right();
    double yaw = arm.direction.Yaw();
    ContentObject& rest = root.Child("RestArea");
    P::Patch(rest, "Parking", middle + side * RestAreaSide, {50, 160}, yaw, P::Palette::paving);
    // On a highway the slip roads lie 24 / 2 + 4 = 16 right of the centre line, 60 before and 60
    // after the middle. The fuel and sleep points sit between them, 40 to either side of it.
    P::Patch(rest, "SlipRoadIn", middle + side * (roadWidth / 2 + 4) - arm.direction * 60, {10, 40}, yaw, P::Palette::asphalt);
    P::Patch(rest, "SlipRoadOut", middle + side * (roadWidth / 2 + 4) + arm.direction * 60, {10, 40}, yaw, P::Palette::asphalt);
    // The path from the root, spelled out by hand: it has to follow the names given to the root
    // and to the rest area's object.
    const std::string restPath = "Map/RestArea";
    PlaceMapBuilder::AddPoint(rest, restPath, "point_gas", middle + side * RestAreaSide - arm.direction * 40, {16, 4, 16},
                              yaw, P::Palette::fuel);
    P::PlaceholderBuilding(rest, "FuelCanopyPost", middle + side * (RestAreaSide + 12) - arm.direction * 40, {1, 5, 1}, yaw);
    PlaceMapBuilder::AddPoint(rest, restPath, "point_sleep", middle + side * RestAreaSide + arm.direction * 40, {16, 4, 16},
                              yaw, P::Palette::motel);
    P::PlaceholderBuilding(rest, "Motel", middle + side * (RestAreaSide + 22) + arm.direction * 40, {14, 7, 30}, yaw);
    P::PlaceholderBuilding(rest, "FuelShop", middle + side * (RestAreaSide + 22) - arm.direction * 40, {14, 5, 24}, yaw);
}

void LinkMapBuilder::AddSpeedCamera(ContentObject& parent, int index, Vec2 at, Vec2 direction, double roadWidth) const
{
    OrderedJson radar;
    radar["type"] = "Radar";
    radar["speed_limit"] = HighwaySpeedLimit;
    // Centred on the road and as wide as it, so it spans the lanes of both directions.
    P::Trigger(parent, "Radar" + std::to_string(index), "radar", at, {roadWidth, 4, 4}, direction.Yaw()).With(std::move(radar));
    // The pole stands 2 beyond the road's right edge, 14 from the centre line of a highway.
    P::Pole(parent, "SpeedCamera" + std::to_string(index), at + direction.Right() * (roadWidth / 2 + 2), 6, P::Palette::signal);
}

// The track crosses at right angles (RailwayCrossingBuilder).
void LinkMapBuilder::AddRailwayCrossing(ContentObject& root, Vec2 at, Vec2 direction, double roadWidth) const
{
    RailwayCrossingBuilder::Add(root, at, direction, roadWidth);
}

void LinkMapBuilder::AddDetail(ContentObject& detail, const std::vector<Arm>& arms, double roadWidth, int link) const
{
    ContentObject& trees = detail.Child("Trees").With(OrderedJson{{"type", "Vegetation"}});
    for (size_t e = 0; e < arms.size(); ++e) {
        const Arm& arm = arms[e];
        // Rows start 30 from the map's end, come every 60 and stop 20 short of the hub. An arm of
        // 200 gets rows at 30, 90 and 150; one of 50 or less gets none.
        for (double along = 30; along < arm.length - 20; along += 60) {
            for (double side : {-1.0, 1.0}) {
                // Keep the rest area clear.
                bool restArea = e == 0 && side > 0 && std::abs(along - arm.length * 0.5) < 110;
                if (restArea) continue;
                // The base distance from the centre line is 12 + 18 = 30 on a highway and 5 + 18 =
                // 23 elsewhere, to which the hash adds a share of 14. It is fed with the link, the
                // distance and the side instead of a running random sequence, so a tree's place
                // doesn't depend on how many were planted before it.
                double lateral = roadWidth / 2 + 18 + 14 * P::Hash01(link, static_cast<int>(along), static_cast<int>(side));
                P::Tree(trees, arm.start + arm.direction * along + arm.direction.Right() * (side * lateral),
                        8 + 5 * P::Hash01(link, static_cast<int>(e), static_cast<int>(along)));
            }
        }
    }
}
