#pragma once

#include "tools/worldgen/ContentObject.h"

#include <string>
#include <vector>

// The low-poly building blocks every map is made of. Flat ground and roads are tiles of at most
// TileLength so that no collider is one huge box; their tops lie at height 0 for roads and just
// below it for the ground beside. Their colliders are the tiles' top faces as triangles: rays
// against boxes tens of kilometres from the origin land centimetres off, against triangles not.
class MapPieces {
public:
    static constexpr double TileLength = 100;
    static constexpr double GroundTop = -0.02;
    static constexpr double LaneOffset = 3.5; // from the road's centre line to the right lane's

    struct Palette {
        static constexpr Rgb asphalt{0.22, 0.22, 0.24};
        static constexpr Rgb highwayAsphalt{0.18, 0.18, 0.2};
        static constexpr Rgb dirt{0.48, 0.38, 0.26};
        static constexpr Rgb grass{0.3, 0.5, 0.24};
        static constexpr Rgb field{0.78, 0.68, 0.3};
        static constexpr Rgb paving{0.55, 0.55, 0.55};
        static constexpr Rgb marking{0.92, 0.92, 0.92};
        static constexpr Rgb trunk{0.4, 0.27, 0.15};
        static constexpr Rgb leaves{0.16, 0.4, 0.16};
        static constexpr Rgb warehouse{0.66, 0.6, 0.5};
        static constexpr Rgb steel{0.6, 0.62, 0.66};
        static constexpr Rgb signal{0.1, 0.1, 0.1};
        static constexpr Rgb fuel{0.8, 0.15, 0.1};
        static constexpr Rgb service{0.15, 0.35, 0.75};
        static constexpr Rgb motel{0.75, 0.6, 0.35};
        static constexpr Rgb police{0.1, 0.2, 0.55};
        static constexpr Rgb rail{0.35, 0.3, 0.28};
    };

    // A straight drivable strip from one point to another, tiled along its length.
    static void Road(ContentObject& parent, Vec2 from, Vec2 to, double width, Rgb color);
    // Flat ground along a strip (beside and under a road), tiled the same way.
    static void GroundStrip(ContentObject& parent, Vec2 from, Vec2 to, double width, Rgb color);
    // Square ground tiles over a rectangle.
    static void GroundArea(ContentObject& parent, Vec2 min, Vec2 max, double tileSize, Rgb color);
    // A flat paint or paving patch with no collider, laid over the ground.
    static ContentObject& Patch(ContentObject& parent, std::string name, Vec2 centre, Vec2 size, double yaw, Rgb color,
                                double height = 0.01);

    // A solid box standing on the ground.
    static ContentObject& Building(ContentObject& parent, std::string name, Vec2 centre, Vec3 size, double yaw, Rgb color);
    // A light stand-in for a template building (MapTemplates): the pose and size Building gives,
    // and nothing else; the game puts the template's copy in its place.
    static ContentObject& PlaceholderBuilding(ContentObject& parent, std::string name, Vec2 centre, Vec3 size, double yaw);
    // A trigger zone standing on the ground, identified by its tag.
    static ContentObject& Trigger(ContentObject& parent, std::string name, std::string tag, Vec2 centre, Vec3 size,
                                  double yaw);
    // A pole with a lamp box on top, for traffic lights, cameras and street lamps.
    static ContentObject& Pole(ContentObject& parent, std::string name, Vec2 at, double height, Rgb headColor);
    // The post and the lamp box of a pole, on the object standing at its foot.
    static void PoleParts(ContentObject& pole, double height, Rgb headColor);
    static void Tree(ContentObject& parent, Vec2 at, double height);

    // A traffic route: its points as children "wp<i>", in driving order, each with its
    // `CurrentWaypoint` telling the cars that pass it whether they are on a highway.
    static ContentObject& Route(ContentObject& parent, std::string name, const std::vector<Vec2>& points, bool highway);
    // The right-hand lane of a centre-line path, with points at most spacing apart.
    static std::vector<Vec2> Lane(const std::vector<Vec2>& centreLine, bool closed, double offset, double spacing);

    // A deterministic spread for sizes and jitter, so a rebuild changes nothing.
    static double Hash01(int a, int b, int c);
};
