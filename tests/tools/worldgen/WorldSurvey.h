#pragma once

#include "platform/engine/Field.h"
#include "platform/math/Vector3.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class SceneObject;

// What the tests need to know of every generated map, read once through the content loader:
// loading 64 maps and their detail layers for each test would only repeat the same work.
struct SurveyedPoint {
    std::string path; // file and object path, for messages
    Vector3 position;
    Vector3 forward;
    // What a ray straight down from 3 m above the point meets first (triggers ignored).
    std::string ground;      // the name of the object hit; empty when nothing is below
    float groundHeight = 0;
    int groundLayer = -1;
};

struct SurveyedSwitch {
    SurveyedPoint point;
    std::string tag;
    std::string mapId;
    int enterSpawnId = 0;
    // From the zone's centre outward (away from the map's centre): how far both lanes stay on
    // road, and how far the ground a little beside the road goes on (road or ground), in metres.
    float roadBeyond = 0;
    float groundBeyond = 0;
};

// Behind an entry point (against its forward): how far road goes on under the entry's line, and
// how far it is to the first switch zone of the map on that line (the survey's reach when none).
struct SurveyedEntryRoom {
    float roadBehind = 0;
    float clearOfSwitches = 0;
};

struct SurveyedCompany {
    SurveyedPoint warehouse;
    std::map<std::string, SurveyedPoint> points; // trailer_spawn, unload_point, minimap_unload
};

// A traffic route of the map descriptor with its Waypoint settings.
struct SurveyedRoute {
    bool hasSettings = false;
    bool closed = false;
    bool highway = false;
    bool allowTrucks = false;
    int maxCars = 0;
    size_t points = 0;
    std::vector<Vector3> positions;   // of the points, in order
    size_t flaggedPoints = 0;         // points with a CurrentWaypoint
    size_t highwayPoints = 0;         // of those, flagged for highway driving
};

// A trigger zone with the components of its object and of the objects above it.
struct SurveyedZone {
    std::string path;
    std::string tag;
    std::vector<std::string> components; // type names, nearest object first
    int speedLimit = 0;                  // of a speed camera's Radar
    Vector3 position;
};

struct SurveyedMap {
    std::string id;
    std::string file;       // "Maps/<path>"
    std::string loadError;  // empty when both scenes loaded
    int mapTagged = 0;      // objects tagged "Map" in the map scene
    int detailMapTagged = 0;
    bool hasDescriptor = false;
    Vector3 centre;
    std::optional<SurveyedPoint> initSpawn;
    std::vector<std::optional<SurveyedPoint>> entries; // none for an entry that reads as none
    std::vector<SurveyedEntryRoom> entryRooms;         // by entry, for the entries that exist
    size_t routes = 0;
    std::vector<SurveyedRoute> routeSettings; // in descriptor order
    std::vector<SurveyedSwitch> switches;
    std::vector<SurveyedCompany> companies; // by index under "Companies"
    std::vector<std::string> switchTagsWithoutTarget;
    std::vector<SurveyedZone> zones;
};

class WorldSurvey {
public:
    static constexpr float Reach = 150; // how far the survey looks along roads, in metres

    static const WorldSurvey& Get();

    // The generated world index and the committed tables.
    Json world;
    Json trucks;
    Json trailers;
    Json cities;
    Json jobsBoard;
    std::string readError;

    std::map<std::string, SurveyedMap> maps; // by map id
    std::vector<std::string> mapIds;         // cities and places first, then links, as in the index

    static std::string ObjectPath(const SceneObject& object);
    static Json ReadJson(const std::string& file, std::string& error);
    static void UseContentRoots();

private:
    void Survey(const std::string& id, const std::string& path);
};
