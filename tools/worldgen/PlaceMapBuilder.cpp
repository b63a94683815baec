/*
 * Builds one place as two object trees: the main scene, and a detail layer of trees, lamps,
 * benches and crops. Build picks the city path of streets, services and houses or the off-road
 * path of dirt roads and landmarks, then gives both their companies, traffic loops and map
 * components. Positions are relative to the place's centre, and the root of each tree carries the
 * place's world position. Sizes and offsets that vary come from hashes of ids and coordinates, not
 * from a running random state. Collecting roads, counting objects and listing templates come last,
 * when the trees are complete.
 */
#include "tools/worldgen/PlaceMapBuilder.h"

#include "tools/worldgen/CompanyLayout.h"
#include "tools/worldgen/MapPieces.h"
#include "tools/worldgen/MapTemplates.h"
#include "tools/worldgen/RoadsideProps.h"
#include "tools/worldgen/TrafficLightBuilder.h"
#include "tools/worldgen/TrafficRouteSigns.h"

#include "career/MapNames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using P = MapPieces;

// The city grid: streets every 200 m from -500 to 500 both ways, blocks between them.
constexpr double StreetWidth = 12;
constexpr double GridHalf = 500;
constexpr double StreetLines[] = {-500, -300, -100, 100, 300, 500};
// Each lies midway between two neighbouring street lines, so these lists must change together.
constexpr double BlockCentres[] = {-400, -200, 0, 200, 400};
// The 200 m between street lines less one street width of 12.
constexpr double BlockSize = 188;

// Fixed service blocks of every city; companies take their blocks from the city table.
constexpr Vec2 FuelBlock{400, -400};
// The fixed blocks are given by their centres, which must agree with BlockCentres:
// AddCityBuildings compares the two to keep houses off them.
constexpr Vec2 ServiceBlock{-400, -400};
constexpr Vec2 SleepBlock{-400, 400};
constexpr Vec2 ParkBlock{0, 0};

// The off-road yard: a cross of dirt roads and a ring at 300 m.
constexpr double RingHalf = 300;
constexpr double DirtWidth = 10;

constexpr double SpawnHeight = 0.3;
constexpr double OverrunGroundWidth = 60; // beside an exit road where it runs on past the map's edge
constexpr int CitySpeedLimit = 50; // km/h, the town camera's

OrderedJson RadarComponent(int limit)
{
    OrderedJson radar;
    radar["type"] = "Radar";
    radar["speed_limit"] = limit;
    return radar;
}

// Neighbours in the list are neighbours on the square, which the traffic loops and the off-road
// ring rely on when they join each corner to the next.
std::vector<Vec2> Square(double half)
{
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

// Where a ray from the centre leaves a square of the given half size.
Vec2 OnSquare(Vec2 direction, double half)
{
    // Scales the larger component to the half size. Direction (0.6, 0.8) with half 500 gives t =
    // 625 and the point (375, 500). The direction must not be zero.
    double t = half / std::max(std::abs(direction.x), std::abs(direction.z));
    return direction * t;
}

// A metre of tolerance absorbs rounding, and is far too little to confuse blocks whose centres lie
// 200 m apart.
bool SameBlock(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1 && std::abs(a.z - b.z) < 1; }

} // namespace

// The place is an index into the city table, and its decimal text is the map's id. The order of
// the steps fixes the order of the objects in the scene.
MapScenes PlaceMapBuilder::Build(int place, RoadNetwork& network) const
{
    const CityRow& row = tables_.cities[place];
    MapScenes scenes;
    scenes.mapId = std::to_string(place);
    scenes.path = MapNames::GetMapName(scenes.mapId);

    ContentObject root("Map");
    // The name is part of the paths written out below, such as "Map/Companies" and "Map/Services",
    // so renaming the root would break the references built on them.
    root.Tag("Map").At(Vec3::On(row.position));
    // Held by reference while the root gains more children, so the code relies on Child returning
    // references that stay valid as the parent grows.
    ContentObject& roads = root.Child("Roads");
    if (row.IsCity()) {
        P::GroundArea(root.Child("Ground"), {-WorldGraph::CityRadius, -WorldGraph::CityRadius},
                      {WorldGraph::CityRadius, WorldGraph::CityRadius}, 200, P::Palette::grass);
        AddCityStreets(roads);
        AddExits(root, roads, place, GridHalf, StreetWidth + 2, P::Palette::asphalt);
        AddCityServices(root);
        AddCityBuildings(root, row);
        // On the street along z = -300, halfway between the centre line x = 0 and the junction at
        // x = -100, and shifted from the middle of the road by the lane offset.
        root.Child("Start").At({-50, SpawnHeight, -300 - P::LaneOffset}).Yawed(90);
    } else {
        Rgb ground = row.kind == "fields" ? P::Palette::field : P::Palette::grass;
        P::GroundArea(root.Child("Ground"), {-WorldGraph::OffroadRadius, -WorldGraph::OffroadRadius},
                      {WorldGraph::OffroadRadius, WorldGraph::OffroadRadius}, 200, ground);
        AddOffroadYard(roads, row);
        AddExits(root, roads, place, RingHalf, DirtWidth, P::Palette::dirt);
        // On the dirt road through the middle, with the same sideways shift into a lane.
        root.Child("Start").At({-50, SpawnHeight, -P::LaneOffset}).Yawed(90);
    }
    ContentObject& companies = root.Child("Companies");
    for (const CompanyRow& company : row.companies) {
        // City yards open onto the street 40 m before their gate; off-road yards reach back to
        // the cross road through the middle of the place.
        double driveway = row.IsCity() ? 40 : std::abs(CompanyLayout::PositionOf(company).z);
        CompanyLayout::Add(companies, company, true, driveway, "Map/Companies");
    }

    ContentObject& routes = root.Child("Routes");
    // Null for off-road places, which then get no "RouteSigns" object at all.
    ContentObject* signs = row.IsCity() ? &root.Child("RouteSigns") : nullptr;
    // Each pair is a loop's half size and whether its direction is reversed. A city has loops on
    // the streets at 100 and 300; an off-road place has one on its ring.
    std::vector<std::pair<double, bool>> loops = row.IsCity() ? std::vector<std::pair<double, bool>>{{100, false}, {300, true}}
                                                              : std::vector<std::pair<double, bool>>{{RingHalf, false}};
    for (size_t r = 0; r < loops.size(); ++r) {
        std::vector<Vec2> loop = Square(loops[r].first);
        if (loops[r].second) std::reverse(loop.begin(), loop.end()); // the outer loop runs the other way round
        // Streets of towns and yards are no place for traffic trucks with trailers.
        const std::vector<Vec2> lane = P::Lane(loop, true, P::LaneOffset, 50);
        P::Route(routes, "Route" + std::to_string(r), lane, false).With(Components::Waypoint(true, false, false));
        if (signs) TrafficRouteSigns::AddTurnSignals(signs->Child("Route" + std::to_string(r)), lane);
    }
    // The counts come from the same lists that produced the entries and the routes, so the
    // descriptor stays in step with the objects.
    root.With(MapDescriptor(scenes.mapId, graph_.ExitsOf(place).size(), loops.size())).With(MapTemplates::Loader());

    ContentObject detail("Detail");
    // Placed at the same position as the main root, so that local coordinates mean the same spot
    // in both layers.
    detail.At(Vec3::On(row.position)).With(MapTemplates::Loader());
    if (row.IsCity()) AddCityDetail(detail, place);
    else AddOffroadDetail(detail, row);

    // Only the main tree is handed over, since the roads are all built there.
    network.Collect(root);
    scenes.objectCount = root.CountObjects() + detail.CountObjects();
    scenes.templates = MapTemplates::UsedBy(root, detail);
    scenes.main = SceneFile(root);
    scenes.detail = SceneFile(detail);
    return scenes;
}

// One road out per link, from the edge of the grid to the map's edge and on over the overrun; the
// entry point faces inward a little inside the edge, the switch point spans the road at the edge.
void PlaceMapBuilder::AddExits(ContentObject& root, ContentObject& roads, int place, double innerHalf, double roadWidth,
                               Rgb surface) const
{
    // The three groups hang from the root while the roads themselves go under "Roads".
    ContentObject& entries = root.Child("Entries");
    ContentObject& switches = root.Child("Switches");
    ContentObject& overruns = root.Child("Overruns");
    const double radius = graph_.RadiusOf(place);
    const auto& exits = graph_.ExitsOf(place);
    for (size_t k = 0; k < exits.size(); ++k) {
        const WorldGraph::Exit& exit = exits[k];
        Vec2 d = exit.direction;
        const Vec2 end = d * (radius + WorldGraph::SwitchOverrun);
        P::Road(roads, OnSquare(d, innerHalf), end, roadWidth, surface);
        // Laid a metre over the map's own ground, so no seam runs along the map's edge.
        P::GroundStrip(overruns, d * (radius - 1), end, OverrunGroundWidth, P::Palette::grass);
        Vec2 inward = d * -1.0;
        // Moved to the right of the inward direction, into the lane for arriving traffic. It is
        // named by the exit's index k, and lies 60 m further in than the switch point, so an
        // arriving vehicle does not start inside the trigger that would send it away again.
        entries.Child("Entry" + std::to_string(k))
            .At(Vec3::On(d * (radius - 80) + inward.Right() * P::LaneOffset, SpawnHeight))
            .Yawed(inward.Yaw());
        const LinkRow& link = tables_.links[exit.link];
        OrderedJson target;
        target["type"] = "SwitchMap";
        target["map_id"] = link.id;
        target["enter_spawn_id"] = exit.endOfLink; // the link map's entry k lies at its end k
        // The trigger is 20 m inside the edge and reaches 4 m past each side of the road: a city's
        // 14 m exit gets one 22 m wide. The road goes on behind it, so there is still ground while
        // the map switches.
        P::Trigger(switches, "Switch_" + link.id, "switch_map", d * (radius - 20), {roadWidth + 8, 6, 4}, d.Yaw())
            .With(std::move(target));
    }
}

// The references inside the point are plain path strings, so parentPath has to be the parent's
// real path in the scene; nothing here checks it. The tag serves as the object's name too, so two
// points with one tag under one parent would share a path.
ContentObject& PlaceMapBuilder::AddPoint(ContentObject& parent, const std::string& parentPath, const std::string& tag,
                                        Vec2 centre, Vec3 zoneSize, double yaw, Rgb markerColor,
                                        const std::string& policePath)
{
    const std::string path = parentPath + "/" + tag;
    OrderedJson zone = Components::BoxCollider(true);
    zone["size"] = Triple(zoneSize);
    OrderedJson point;
    point["type"] = "Point";
    point["to_hide"] = Components::Ref(path + "/Marker");
    point["rotable"] = Components::Ref(path + "/Marker/Arrow");
    // The key is left out, not written empty, for points without an officer.
    if (!policePath.empty()) point["police"] = Components::Ref(policePath);
    // The zone's centre is raised by half its height so that the box stands on the ground: a zone
    // 4 m high sits at 2 m. The marker is lowered by the same half to come back to ground level.
    ContentObject& object =
        parent.Child(tag).Tag(tag).At(Vec3::On(centre, zoneSize.y / 2)).Yawed(yaw).With(std::move(zone)).With(std::move(point));

    // The marker stands on the ground, a ring round the zone and an arrow that spins above it.
    ContentObject& marker = object.Child("Marker").At({0, -zoneSize.y / 2, 0});
    // Taken from the shorter side so the ring suits a long zone: 24 by 16 gives 12, and the police
    // check's 12 by 6 gives 4.5.
    const double ring = std::min(zoneSize.x, zoneSize.z) * 0.75;
    marker.Child("Ring").At({0, 0.03, 0}).Scaled({ring, 0.02, ring}).With(Components::Mesh("Cylinder", markerColor, false));
    marker.Child("Arrow").At({0, 5, 0}).Scaled({1.5, 1.5, 1.5}).With(Components::Box(markerColor, false));
    return object;
}

// Gives the 6 by 6 crossings, 36 points, with x in the outer loop. They are local to the city,
// without its world position.
std::vector<Vec2> PlaceMapBuilder::StreetJunctions()
{
    std::vector<Vec2> junctions;
    for (double x : StreetLines) {
        for (double z : StreetLines) junctions.push_back({x, z});
    }
    return junctions;
}

void PlaceMapBuilder::AddCityStreets(ContentObject& roads) const
{
    // Runs half a street past the outermost lines, to 506, so that the corner junctions are full
    // squares; stopping at 500 would leave a notch in each outer corner.
    const double end = GridHalf + StreetWidth / 2;
    for (double line : StreetLines) {
        P::Road(roads, {-end, line}, {end, line}, StreetWidth, P::Palette::asphalt);
        P::Road(roads, {line, -end}, {line, end}, StreetWidth, P::Palette::asphalt);
    }
}

void PlaceMapBuilder::AddCityServices(ContentObject& root) const
{
    // Must name the "Services" child below, as seen from the scene root.
    const std::string servicesPath = "Map/Services";
    ContentObject& services = root.Child("Services");
    // Fuel, service and rest stand at the street side of their blocks.
    Vec2 fuelFront = FuelBlock + Vec2{0, -60};
    // Sixty metres from the block's centre is 34 m inside its edge, which lies at 94. The fuel
    // zone is thus centred on (400, -460), and the 40 by 30 forecourt reaches past its 24 by 16 on
    // every side. The garage and the motel follow the same pattern.
    AddPoint(services, servicesPath, "point_gas", fuelFront, {24, 4, 16}, 0, P::Palette::fuel);
    P::PlaceholderBuilding(services, "FuelShop", FuelBlock + Vec2{0, -10}, {30, 5, 20}, 0);
    P::Patch(services, "FuelForecourt", fuelFront, {40, 30}, 0, P::Palette::paving);
    Vec2 serviceFront = ServiceBlock + Vec2{0, -60};
    AddPoint(services, servicesPath, "point_service", serviceFront, {24, 4, 16}, 0, P::Palette::service);
    P::PlaceholderBuilding(services, "Garage", ServiceBlock + Vec2{0, -5}, {40, 8, 30}, 0);
    P::Patch(services, "GarageApron", serviceFront, {40, 30}, 0, P::Palette::paving);
    Vec2 sleepFront = SleepBlock + Vec2{0, -60};
    AddPoint(services, servicesPath, "point_sleep", sleepFront, {24, 4, 16}, 0, P::Palette::motel);
    P::PlaceholderBuilding(services, "Motel", SleepBlock + Vec2{0, 20}, {50, 9, 20}, 0);
    P::Patch(services, "MotelParking", sleepFront, {50, 30}, 0, P::Palette::paving);

    // The police check and the speed camera span one lane-pair of a street each.
    const Vec2 policeCheck{-300, -200};
    // Halfway between two junctions on the street along x = -300, with the zone as wide as the
    // street. The last argument is the path of the officer added further down, so the name there
    // and here must agree.
    AddPoint(services, servicesPath, "point_police", policeCheck, {StreetWidth, 4, 6}, 0, P::Palette::police,
             servicesPath + "/Policeman");
    // Nine metres from the centre line, which is 3 m beyond the road's edge, so the parked car
    // stays clear of traffic.
    const Vec2 policeCar = policeCheck + Vec2{StreetWidth / 2 + 3, 0};
    P::PlaceholderBuilding(services, "PoliceCar", policeCar, {2, 1.6, 4.6}, 0);
    // The height equals the car's 1.6 m, so the two change together.
    RoadsideProps::Beacon(services, servicesPath, policeCar, 1.6);
    // The officer waits on the road's edge by the check, near the driver's door of a truck that
    // stops there: the walk takes a few seconds of the check.
    const Vec2 officerAt = policeCheck + Vec2{-(StreetWidth / 2 - 0.5), 1};
    // The difference (5.5, -1) points from the officer to the middle of the check. The zone given
    // here, 18 by 16, is larger than the check's own 12 by 6.
    RoadsideProps::Policeman(services, servicesPath, Vec3::On(officerAt), policeCheck - officerAt, {StreetWidth + 6, 4, 16});
    // This street runs along x, so the trigger's z size is the one that spans the 12 m width.
    P::Trigger(services, "Radar", "radar", {200, -100}, {4, 4, StreetWidth}, 0).With(RadarComponent(CitySpeedLimit));
    P::Pole(services, "SpeedCamera", {200, -100 - StreetWidth / 2 - 2}, 5, P::Palette::signal);

    // Traffic lights at the four inner junctions, a post on each corner.
    ContentObject& lights = root.Child("TrafficLights");
    // Numbers the junctions 0 to 3 in loop order, (-100, -100) first and (-100, 100) second, so
    // swapping the loops would renumber them.
    int junction = 0;
    for (double x : {-100.0, 100.0}) {
        for (double z : {-100.0, 100.0}) TrafficLightBuilder::AddJunction(lights, "Map/TrafficLights", junction++, {x, z}, StreetWidth);
    }
    ContentObject& crossing = root.Child("PedestrianCrossing").At(Vec3::On({0, 100}));
    // Five stripes 2 m apart, from x = -4 to 4, on the street along z = 100. Each is 11 m long
    // across the 12 m street and leaves half a metre at both sides.
    for (int stripe = -2; stripe <= 2; ++stripe) {
        P::Patch(crossing, "Stripe", {stripe * 2.0, 0}, {0.8, StreetWidth - 1}, 0, P::Palette::marking, 0.02);
    }
}

void PlaceMapBuilder::AddCityBuildings(ContentObject& root, const CityRow& city) const
{
    ContentObject& buildings = root.Child("Buildings");
    // A block is taken if it is one of the fixed four or holds one of this city's companies; such
    // a block gets no houses.
    auto reserved = [&](Vec2 block) {
        for (Vec2 fixed : {FuelBlock, ServiceBlock, SleepBlock, ParkBlock}) {
            if (SameBlock(block, fixed)) return true;
        }
        for (const CompanyRow& company : city.companies) {
            if (SameBlock(block, company.block)) return true;
        }
        return false;
    };
    for (double bx : BlockCentres) {
        for (double bz : BlockCentres) {
            Vec2 block{bx, bz};
            if (reserved(block)) continue;
            // Two houses per block, taller toward the centre.
            double centrality = 1.0 - std::max(std::abs(bx), std::abs(bz)) / 500.0;
            // A block at (-200, 0) has a centrality of 0.6, so with hashes from 0 to 1 its houses
            // are 8 to 42 m high; at a corner block the centrality is 0.2 and the top is 26 m.
            for (int house = 0; house < 2; ++house) {
                // Different for every block and house: the block's share is a multiple of 200 that
                // no other block of the grid repeats, and the house adds 0 or 1. The last argument
                // of each hash below separates width, depth, height, offset and variant, so
                // reusing a number would tie two of them together.
                int seed = static_cast<int>(bx) * 7 + static_cast<int>(bz) * 13 + house;
                double w = 35 + 40 * P::Hash01(city.id, seed, 1);
                double d = 30 + 30 * P::Hash01(city.id, seed, 2);
                double h = 8 + (10 + 40 * centrality) * P::Hash01(city.id, seed, 3);
                double side = house == 0 ? -1 : 1;
                // The two houses stand 47 m to either side of the block's centre, each shifted by
                // up to 20 m along z.
                Vec2 centre = block + Vec2{side * (BlockSize / 4), (P::Hash01(city.id, seed, 4) - 0.5) * 40};
                // A hash of 0.5 picks variant 3. The upper limit matters if the hash reaches 1,
                // when the product would be 6, one past the last variant.
                const int variant = std::min(static_cast<int>(P::Hash01(city.id, seed, 5) * MapTemplates::HouseVariants),
                                             MapTemplates::HouseVariants - 1);
                // The width is limited to 86 m. As the two centres are 94 m apart, at least 8 m
                // stays between the houses.
                P::PlaceholderBuilding(buildings, MapTemplates::House(variant), centre, {std::min(w, BlockSize / 2 - 8), h, d}, 0);
            }
        }
    }
}

void PlaceMapBuilder::AddCityDetail(ContentObject& detail, int place) const
{
    ContentObject& trees = detail.Child("Trees").With(OrderedJson{{"type", "Vegetation"}});
    // A grid of 5 by 5 trees, 30 m apart. The shift is at most 5 m on each axis, so neighbours in
    // a row keep at least 20 m between them.
    for (double x = -60; x <= 60; x += 30) {
        for (double z = -60; z <= 60; z += 30) {
            // Swapping x and z in the second call gives the other axis its own value from the same
            // inputs.
            Vec2 jitter{(P::Hash01(place, static_cast<int>(x), static_cast<int>(z)) - 0.5) * 10,
                        (P::Hash01(place, static_cast<int>(z), static_cast<int>(x)) - 0.5) * 10};
            P::Tree(trees, ParkBlock + Vec2{x, z} + jitter, 8 + 6 * P::Hash01(place, static_cast<int>(x), 9));
        }
    }
    // An avenue of trees outside the grid's ring street.
    const double outside = GridHalf + StreetWidth / 2 + 8;
    for (double along = -480; along <= 480; along += 60) {
        for (Vec2 at : {Vec2{along, -outside}, Vec2{along, outside}, Vec2{-outside, along}, Vec2{outside, along}}) {
            P::Tree(trees, at, 9);
        }
    }
    for (const WorldGraph::Exit& exit : graph_.ExitsOf(place)) {
        Vec2 d = exit.direction;
        Vec2 start = OnSquare(d, GridHalf);
        // Trees begin 40 m beyond the grid and stop at least 20 m short of the map's edge. The
        // start point lies on the ray from the centre, so its length is the distance already
        // covered: 500 for an exit along an axis, about 707 for a diagonal one. A side offset of
        // 16 m is 9 m from the edge of the 14 m road.
        for (double along = 40; along < WorldGraph::CityRadius - start.Length() - 20; along += 40) {
            for (double side : {-1.0, 1.0}) P::Tree(trees, start + d * along + d.Right() * (side * 16), 10);
        }
    }
    ContentObject& lamps = detail.Child("StreetLamps");
    for (double along = -450; along <= 450; along += 50) {
        lamps.Child("Lamp").At(Vec3::On({along, -100 - StreetWidth / 2 - 1}));
        lamps.Child("Lamp").At(Vec3::On({-100 - StreetWidth / 2 - 1, along}));
    }
    RoadsideProps::ParkBirds(detail, ParkBlock);
    ContentObject& props = detail.Child("Props");
    // Six benches from x = -75 to 75, 9 m inside the edge of the park block and beyond the
    // outermost trees, which come no nearer than z = -65.
    for (int bench = 0; bench < 6; ++bench) {
        P::PlaceholderBuilding(props, "Bench", ParkBlock + Vec2{-75.0 + bench * 30, -85}, {2, 0.5, 0.6}, 0);
    }
}

void PlaceMapBuilder::AddOffroadYard(ContentObject& roads, const CityRow& place) const
{
    const double edge = WorldGraph::OffroadRadius;
    P::Road(roads, {-edge, 0}, {edge, 0}, DirtWidth, P::Palette::dirt);
    P::Road(roads, {0, -edge}, {0, edge}, DirtWidth, P::Palette::dirt);
    std::vector<Vec2> ring = Square(RingHalf);
    // The remainder joins the last corner back to the first. Each side is lengthened by half a
    // road width at both ends, 5 m, so the corners are filled as in the city grid.
    for (size_t s = 0; s < ring.size(); ++s) {
        Vec2 a = ring[s];
        Vec2 b = ring[(s + 1) % ring.size()];
        Vec2 along = (b - a).Normalized() * (DirtWidth / 2);
        P::Road(roads, a - along, b + along, DirtWidth, P::Palette::dirt);
    }
    // What the place is shows in a few landmarks by the central junction.
    ContentObject& landmarks = roads.Child("Landmarks");
    // The last branch takes every kind not named here, "fields" included, and gives it the farm's
    // barn without the silos.
    if (place.kind == "factory") {
        for (int i = 0; i < 2; ++i) {
            landmarks.Child("Chimney").At({60.0 + i * 15, 20, 60}).Scaled({5, 20, 5});
        }
        P::PlaceholderBuilding(landmarks, "Hall", {150, 200}, {90, 16, 40}, 0);
    } else if (place.kind == "farm") {
        for (int i = 0; i < 3; ++i) {
            landmarks.Child("Silo").At({60.0 + i * 12, 9, -60}).Scaled({8, 9, 8});
        }
        P::PlaceholderBuilding(landmarks, "Barn", {-90, -90}, {40, 12, 25}, 0);
    } else if (place.kind == "warehouse") {
        P::PlaceholderBuilding(landmarks, "Shed", {-120, -120}, {80, 14, 50}, 0);
    } else {
        P::PlaceholderBuilding(landmarks, "Barn", {-90, -90}, {40, 12, 25}, 0);
    }
}

void PlaceMapBuilder::AddOffroadDetail(ContentObject& detail, const CityRow& place) const
{
    ContentObject& trees = detail.Child("Trees").With(OrderedJson{{"type", "Vegetation"}});
    const double line = WorldGraph::OffroadRadius - 40;
    // The steps run from -340 through -20 and 20, never 0, so the trees leave a gap where the
    // cross roads pass. The shift of up to 6 m acts on x only: along the row on two sides, across
    // it on the other two.
    for (double along = -340; along <= 340; along += 40) {
        for (Vec2 at : {Vec2{along, -line}, Vec2{along, line}, Vec2{-line, along}, Vec2{line, along}}) {
            P::Tree(trees, at + Vec2{(P::Hash01(place.id, static_cast<int>(along), 1) - 0.5) * 12, 0}, 9);
        }
    }
    // Everything below is for places that grow crops; the others have only their trees.
    if (place.kind != "farm" && place.kind != "fields") return;
    ContentObject& crops = detail.Child("Crops");
    for (int row = 0; row < 6; ++row) {
        // Six strips, 6 m deep and 12 m apart, leave 6 m of bare ground between them. They cover x
        // from -260 to -100 and end near z = -263, inside the ring road at 300.
        P::Patch(crops, "CropRow", {-180, -200.0 - row * 12}, {160, 6}, 0, P::Palette::field, 0.03)
            .Layer(P::VegetationLayer);
    }
}
