#pragma once

#include "tools/worldgen/WorldTables.h"

#include <string>
#include <vector>

// Where the maps meet: which links leave each place, in which direction, and where each link's
// ends lie in the world frame. Entry points and switch points on both sides come from here, so
// a switch always names an entry that exists.
class WorldGraph {
public:
    // A city map reaches this far from its centre; an off-road place less.
    static constexpr double CityRadius = 800;
    static constexpr double OffroadRadius = 400;
    // A link map's road starts a little inside the place's edge: in the one world frame the two
    // maps' roads overlap there, so the road network (and its navigation mesh) is unbroken.
    static constexpr double LinkOverlap = 10;
    // Every map's roads (and the ground beside them) run on this far beyond its edges, over the
    // neighbour's ground: a truck keeps driving for the 1.5 s between entering a switch zone and
    // the switch, up to 70 m at the fastest truck's top speed, and must neither leave the road nor
    // fall meanwhile. The maps at a seam are never loaded together, so the overlap is never seen.
    static constexpr double SwitchOverrun = 80;

    struct Exit {
        int link = 0;       // index into the link table
        int endOfLink = 0;  // which end of that link this place is
        Vec2 direction;     // from the place's centre along the road that leaves it
    };

    explicit WorldGraph(const WorldTables& tables);

    // Consistency of the tables that the maps rely on; false with a message naming the row.
    bool Check(std::string& error) const;

    // The exits of a place, in link-table order: exit k arrives at the place's entry point k.
    const std::vector<Exit>& ExitsOf(int place) const { return exits_[place]; }
    // The index of the link among the exits of the place at its given end.
    int EntryIndexAt(int link, int endOfLink) const;

    double RadiusOf(int place) const;
    Vec2 HubOf(int link) const;
    // Where the link's arm toward its given end begins, at that place's edge.
    Vec2 ArmStart(int link, int endOfLink) const;

    // The numeric maps one and two links away.
    std::vector<int> Ring(int place, int distance) const;

private:
    Vec2 DirectionFrom(int place, int link) const;
    bool EndsArePlaces(const LinkRow& link) const;
    bool CheckPlaceRows(std::string& error) const;
    bool CheckLinkRows(std::string& error) const;
    bool CheckExits(std::string& error) const;

    const WorldTables& tables_;
    std::vector<std::vector<Exit>> exits_;
};
