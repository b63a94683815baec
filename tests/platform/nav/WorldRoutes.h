#pragma once

// The routes the real-mesh test and the navigation benchmark take: from each city's first
// company to the first company of each city two links away, unload point to unload point, as
// the generated world index (data/world.json) lists them.

#include "platform/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

struct WorldRoute {
    std::string what;
    Vector3 start;
    Vector3 target;
};

inline std::vector<WorldRoute> WorldRoutesTwoLinksAway(const std::string& worldIndexFile)
{
    std::ifstream in(worldIndexFile);
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    std::vector<WorldRoute> routes;
    if (world.is_discarded()) return routes;
    const nlohmann::json& cities = world["cities"];
    const auto unloadPoint = [&](const nlohmann::json& city) {
        const nlohmann::json& at = city["companies"][0]["unload_point"]["position"];
        return Vector3{at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
    };
    for (const nlohmann::json& city : cities) {
        for (const nlohmann::json& other : city["near_cities_dist_2"]) {
            const nlohmann::json& to = cities[other.get<size_t>()];
            routes.push_back({city["map"].get<std::string>() + " to " + to["map"].get<std::string>(), unloadPoint(city), unloadPoint(to)});
        }
    }
    return routes;
}
