/*
 * Restates the tables as three views of one world: a plain JSON record, a template of cities with
 * their companies, and a template of road nodes. The three methods are const and share no state
 * beyond the tables and the graph, so they can run in any order. City ids go to the graph as place
 * numbers, so an id must be a valid index into its exit lists.
 */
#include "tools/worldgen/WorldIndexBuilder.h"

#include "tools/worldgen/CompanyLayout.h"
#include "tools/worldgen/PlaceMapBuilder.h"

#include "career/MapNames.h"

#include <cmath>

namespace {

constexpr double RoadNodeSpacing = 250;

// A point of a company in the world frame: the map's centre plus the yard's turned offset.
OrderedJson WorldPoint(Vec2 mapCentre, const CompanyRow& company, Vec3 local, double localYaw)
{
    double yaw = CompanyLayout::YawOf(company);
    Vec2 forward = Vec2::FromYaw(yaw);
    // Local x runs to the yard's right and local z along its forward direction, so a yard's points
    // turn with it; local y is kept as the height.
    Vec2 position = mapCentre + CompanyLayout::PositionOf(company) + forward.Right() * local.x + forward * local.z;
    OrderedJson point;
    point["position"] = Triple(Vec3::On(position, local.y));
    // Wraps a sum past a full turn, so 270 + 180 gives 90. A negative sum keeps its sign, because
    // fmod does.
    point["yaw"] = std::fmod(yaw + localYaw, 360.0);
    return point;
}

} // namespace

OrderedJson WorldIndexBuilder::WorldData() const
{
    OrderedJson cities = OrderedJson::array();
    for (const CityRow& city : tables_.cities) {
        OrderedJson entry;
        entry["id"] = city.id;
        entry["name"] = city.name;
        entry["map"] = MapNames::GetMapName(std::to_string(city.id));
        entry["position"] = Triple(Vec3::On(city.position));
        entry["near_cities_dist_1"] = graph_.Ring(city.id, 1);
        entry["near_cities_dist_2"] = graph_.Ring(city.id, 2);
        OrderedJson companies = OrderedJson::array();
        for (const CompanyRow& company : city.companies) {
            OrderedJson c;
            c["id"] = company.id;
            c["company_name_id"] = company.companyNameId;
            c["warehouse"] = WorldPoint(city.position, company, {0, 0, 0}, 0);
            c["trailer_spawn"] = WorldPoint(city.position, company, CompanyLayout::trailerSpawn, CompanyLayout::trailerSpawnYaw);
            c["unload_point"] = WorldPoint(city.position, company, CompanyLayout::unloadPoint, CompanyLayout::unloadPointYaw);
            // Same place as the unload point, but with the yard's own yaw instead of the turned
            // one.
            c["minimap_unload"] = WorldPoint(city.position, company, CompanyLayout::unloadPoint, 0);
            companies.push_back(std::move(c));
        }
        entry["companies"] = std::move(companies);
        cities.push_back(std::move(entry));
    }
    OrderedJson links = OrderedJson::array();
    for (size_t l = 0; l < tables_.links.size(); ++l) {
        OrderedJson link;
        link["id"] = tables_.links[l].id;
        link["map"] = MapNames::GetMapName(tables_.links[l].id);
        link["ends"] = tables_.links[l].ends;
        links.push_back(std::move(link));
    }
    OrderedJson world;
    world["cities"] = std::move(cities);
    world["links"] = std::move(links);
    return world;
}

ContentObject WorldIndexBuilder::CitiesTemplate() const
{
    ContentObject root("Cities");
    for (const CityRow& city : tables_.cities) {
        ContentObject& object = root.Child("City" + std::to_string(city.id)).At(Vec3::On(city.position));
        for (const CompanyRow& company : city.companies) CompanyLayout::Add(object, company, false);
    }
    return root;
}

ContentObject WorldIndexBuilder::RoadNodesTemplate() const
{
    ContentObject root("RoadNodes");
    int count = 0;
    // The counter is shared by the city and the link loops, so node names run on and stay unique
    // under the root.
    auto node = [&](Vec2 at) { root.Child("node" + std::to_string(count++)).At(Vec3::On(at)); };
    for (const CityRow& city : tables_.cities) {
        // Nodes must lie on the roads: an off-road place's centre is its junction, a city's is a block.
        if (city.IsCity()) {
            for (Vec2 junction : PlaceMapBuilder::StreetJunctions()) node(city.position + junction);
        } else {
            node(city.position);
        }
        for (const WorldGraph::Exit& exit : graph_.ExitsOf(city.id)) node(city.position + exit.direction * graph_.RadiusOf(city.id));
    }
    for (size_t l = 0; l < tables_.links.size(); ++l) {
        Vec2 hub = graph_.HubOf(static_cast<int>(l));
        for (size_t e = 0; e < tables_.links[l].ends.size(); ++e) {
            Vec2 start = graph_.ArmStart(static_cast<int>(l), static_cast<int>(e));
            double length = (hub - start).Length();
            Vec2 direction = (hub - start).Normalized();
            // The end is left out because the hub gets its own node once, after the arms. An arm
            // of 600 m gets nodes at 0, 250 and 500, and one of exactly 500 m only at 0 and 250.
            for (double along = 0; along < length; along += RoadNodeSpacing) node(start + direction * along);
        }
        node(hub);
    }
    return root;
}
