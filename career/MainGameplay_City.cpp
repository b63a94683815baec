// The map's own things: warehouses with their jobs, and the traffic spawners of its routes.
#include "career/MainGameplay.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Level.h"
#include "career/Map.h"
#include "career/MapNames.h"
#include "career/Point.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "traffic/AI_Traffic.h"
#include "traffic/Waypoint.h"

#include <charconv>
#include <optional>

namespace {

// The city index of a map id; none for roads, highways and ids outside the table.
std::optional<size_t> CityIndexOf(const std::string& mapId, size_t cityCount)
{
    // Names are turned away before parsing: from_chars leaves index at 0 when no digits lead the
    // text, so a named road would otherwise pass for city 0.
    if (!MapNames::IsNumericMap(mapId)) return std::nullopt;
    int index = 0;
    std::from_chars(mapId.data(), mapId.data() + mapId.size(), index);
    // The id is used directly as an index: with 26 cities, "25" gives 25 and "26" gives none.
    if (index < 0 || static_cast<size_t>(index) >= cityCount) return std::nullopt;
    return static_cast<size_t>(index);
}

} // namespace

void MainGameplay::LoadCityThings() { LoadCityThings(Level::GetMap()); }

void MainGameplay::LoadCityThings(const std::string& mapId)
{
    // The old markers go before the city lookup, so moving from a city onto a highway still clears
    // them.
    for (const Ref<SceneObject>& point : points_warehouse) Destroy(point);
    points_warehouse.clear();

    const std::optional<size_t> cityIndex = CityIndexOf(mapId, cities.size());
    if (!cityIndex || !point_warehouse) return; // roads and highways have no warehouses
    City* city = cities[*cityIndex].Get();
    if (!city) return;
    for (const Ref<Company>& company : city->companies) {
        if (!company) continue;
        const Transform& at = company->transform();
        SceneObject* marker = Instantiate(*point_warehouse, at.Position(), at.Rotation());
        if (!marker) continue;
        points_warehouse.emplace_back(marker);
        if (Point* point = marker->GetComponent<Point>()) point->company = company;
        // Reached only once the marker exists, so a company whose marker could not be made gets no
        // jobs generated here.
        company->GenerateAllJobs();
    }
    Log::Info("map ", mapId, ": ", points_warehouse.size(), " warehouses, their companies' jobs generated");
}

void MainGameplay::StartTraffic(const std::string& mapId)
{
    traffic_scripts.clear();
    // The list is already empty at this point, so a multiplayer drive or a missing map leaves no
    // spawners in it.
    if (Level::multiplayer != 0 || !map) return;
    const auto [minimum, maximum] = TrafficDistances(mapId);
    for (const Ref<SceneObject>& route : map->waypoints) {
        // A route that is null or has no Waypoint still gets a spawner, with closed and Highway
        // false and the default car limit.
        const Waypoint* settings = route ? route->GetComponent<Waypoint>() : nullptr;
        AI_Traffic& spawner = Owner().AddComponent<AI_Traffic>();
        spawner.Go(this, route.Get(), tempVehicle.Get(), minimum, maximum, settings && settings->closed,
                   settings && settings->Highway, settings ? settings->max_cars : Waypoint::DefaultMaxCars, false, false);
        traffic_scripts.emplace_back(&spawner);
    }
}
