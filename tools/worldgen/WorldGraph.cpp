/*
 * Turns the tables' places and links into a graph and answers questions about its geometry and
 * neighbourhoods. The constructor lists each place's exits once, and EntryIndexAt, Ring and
 * CheckExits read that list. Places and links are named by their row number, and the lookups don't
 * test it, so Check should pass before they are relied on.
 */
#include "tools/worldgen/WorldGraph.h"

#include <algorithm>
#include <cmath>
#include <set>

// Exits are added in link order, so an exit's index at a place depends on the order of the link
// rows.
WorldGraph::WorldGraph(const WorldTables& tables) : tables_(tables), exits_(tables.cities.size())
{
    for (size_t l = 0; l < tables.links.size(); ++l) {
        const LinkRow& link = tables.links[l];
        // A link's directions come from all of its ends; with one that is no place it has none
        // (Check names the row).
        if (!EndsArePlaces(link)) continue;
        for (size_t e = 0; e < link.ends.size(); ++e) {
            int place = link.ends[e];
            exits_[place].push_back({static_cast<int>(l), static_cast<int>(e), DirectionFrom(place, static_cast<int>(l))});
        }
    }
}

bool WorldGraph::EndsArePlaces(const LinkRow& link) const
{
    return std::all_of(link.ends.begin(), link.ends.end(),
                       [this](int end) { return end >= 0 && end < static_cast<int>(tables_.cities.size()); });
}

double WorldGraph::RadiusOf(int place) const { return tables_.cities[place].IsCity() ? CityRadius : OffroadRadius; }

// A hub given in the row wins, otherwise it is the mean of the ends: (0, 0) and (100, 40) meet at
// (50, 20).
Vec2 WorldGraph::HubOf(int link) const
{
    const LinkRow& row = tables_.links[link];
    if (row.hub) return *row.hub;
    Vec2 sum;
    for (int place : row.ends) sum = sum + tables_.cities[place].position;
    return sum * (1.0 / static_cast<double>(row.ends.size()));
}

// Points at the link's hub, not at its other end, so a hub off the straight line turns the exit.
Vec2 WorldGraph::DirectionFrom(int place, int link) const
{
    return (HubOf(link) - tables_.cities[place].position).Normalized();
}

// endOfLink is an index into the link's ends, not a place. The point lies LinkOverlap inside the
// place's radius, so link and place overlap instead of leaving a gap.
Vec2 WorldGraph::ArmStart(int link, int endOfLink) const
{
    int place = tables_.links[link].ends[endOfLink];
    return tables_.cities[place].position + DirectionFrom(place, link) * (RadiusOf(place) - LinkOverlap);
}

// Gives the position in the place's exit list, or -1 when the constructor skipped the link because
// another of its ends is no place.
int WorldGraph::EntryIndexAt(int link, int endOfLink) const
{
    const std::vector<Exit>& exits = exits_[tables_.links[link].ends[endOfLink]];
    for (size_t k = 0; k < exits.size(); ++k) {
        if (exits[k].link == link) return static_cast<int>(k);
    }
    return -1;
}

// Breadth-first search for places exactly that many links away, in ascending order. In a chain
// 0-1-2, from place 0, distance 0 gives {0}, 2 gives {2} and 3 gives nothing.
std::vector<int> WorldGraph::Ring(int place, int distance) const
{
    std::vector<int> depth(exits_.size(), -1);
    std::vector<int> frontier{place};
    depth[place] = 0;
    for (int d = 1; d <= distance; ++d) {
        std::vector<int> next;
        for (int from : frontier) {
            for (const Exit& exit : exits_[from]) {
                for (int to : tables_.links[exit.link].ends) {
                    // Skips places already reached, among them the one the step starts from, so
                    // the first and shortest distance stands.
                    if (depth[to] != -1) continue;
                    depth[to] = d;
                    next.push_back(to);
                }
            }
        }
        frontier = std::move(next);
    }
    std::vector<int> ring;
    for (size_t i = 0; i < depth.size(); ++i) {
        if (depth[i] == distance) ring.push_back(static_cast<int>(i));
    }
    return ring;
}

bool WorldGraph::Check(std::string& error) const
{
    // The rows first: what a place's exits say is only sound once every link's ends are places.
    return CheckPlaceRows(error) && CheckLinkRows(error) && CheckExits(error);
}

// Ids must equal row numbers because links name places by id while the tables and exits are
// indexed by row. Each failing return sets the error first, then yields false through the comma
// operator.
bool WorldGraph::CheckPlaceRows(std::string& error) const
{
    const auto& cities = tables_.cities;
    for (size_t i = 0; i < cities.size(); ++i) {
        const CityRow& city = cities[i];
        const std::string where = "cities.json: " + city.name;
        if (city.id != static_cast<int>(i)) return error = where + ": id " + std::to_string(city.id) + " at row " + std::to_string(i), false;
        if (city.companies.empty()) return error = where + ": has no company", false;
        for (size_t k = 0; k < city.companies.size(); ++k) {
            if (city.companies[k].id != static_cast<int>(k)) return error = where + ": company " + std::to_string(k) + " has another id", false;
        }
    }
    return true;
}

bool WorldGraph::CheckLinkRows(std::string& error) const
{
    std::set<std::string> ids;
    for (const LinkRow& link : tables_.links) {
        const std::string where = "links.json: " + link.id;
        if (!ids.insert(link.id).second) return error = where + ": id used twice", false;
        if (link.kind != "highway" && link.kind != "road") return error = where + ": kind is \"highway\" or \"road\"", false;
        // Rejects ids made up only of digits, signs and spaces, such as "12" or "-3"; "12a"
        // passes.
        if (!link.id.empty() && link.id.find_first_not_of("0123456789+- ") == std::string::npos) {
            return error = where + ": a link's map id must not read as a number, or it would name a place", false;
        }
        if (link.kind == "highway" && link.ends.size() != 2) return error = where + ": a highway has two ends", false;
        if (link.ends.size() < 2) return error = where + ": a link needs two ends", false;
        if (link.ends.size() > 2 && !link.hub) return error = where + ": a link of more than two ends needs a \"hub\"", false;
        for (int end : link.ends) {
            if (end < 0 || end >= static_cast<int>(tables_.cities.size())) return error = where + ": end " + std::to_string(end) + " is no place", false;
        }
    }
    return true;
}

// A link that lists one place twice passes the row checks but fails here, as its two exits have a
// gap of 0.
bool WorldGraph::CheckExits(std::string& error) const
{
    constexpr double minimumExitSeparation = 10; // degrees: switch points of one map must not touch
    for (size_t i = 0; i < exits_.size(); ++i) {
        const std::string where = "cities.json: " + tables_.cities[i].name;
        if (exits_[i].empty()) return error = where + ": no link reaches it", false;
        std::vector<double> yaws;
        for (const Exit& exit : exits_[i]) yaws.push_back(exit.direction.Yaw());
        std::sort(yaws.begin(), yaws.end());
        for (size_t k = 0; yaws.size() > 1 && k < yaws.size(); ++k) {
            // The last yaw is compared with the first across north: 2 and 355 degrees give 2 + 360
            // - 355 = 7, which is too close.
            double gap = k + 1 < yaws.size() ? yaws[k + 1] - yaws[k] : yaws.front() + 360 - yaws.back();
            if (gap < minimumExitSeparation) return error = where + ": two links leave it in nearly the same direction", false;
        }
    }
    return true;
}
