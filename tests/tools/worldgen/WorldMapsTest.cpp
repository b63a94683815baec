#include "WorldSurvey.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/VehicleWheel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <queue>
#include <set>

namespace {

bool IsNumericMapId(const std::string& id)
{
    return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
}

float Distance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The map graph as the switch points draw it: map id to the maps its switch points lead to.
std::map<std::string, std::set<std::string>> SwitchGraph(const WorldSurvey& survey, bool reversed)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [id, map] : survey.maps) {
        for (const SurveyedSwitch& s : map.switches) {
            if (reversed) edges[s.mapId].insert(id);
            else edges[id].insert(s.mapId);
        }
    }
    return edges;
}

std::set<std::string> ReachableFrom(const std::string& start, const std::map<std::string, std::set<std::string>>& edges)
{
    std::set<std::string> seen{start};
    std::queue<std::string> open;
    open.push(start);
    while (!open.empty()) {
        auto found = edges.find(open.front());
        open.pop();
        if (found == edges.end()) continue;
        for (const std::string& next : found->second) {
            if (seen.insert(next).second) open.push(next);
        }
    }
    return seen;
}

// Numeric maps one link away: through one road or highway map, or straight across an edge.
std::set<int> NumericNeighbours(const std::string& id, const std::map<std::string, std::set<std::string>>& edges)
{
    std::set<int> neighbours;
    auto out = edges.find(id);
    if (out == edges.end()) return neighbours;
    for (const std::string& next : out->second) {
        if (IsNumericMapId(next)) {
            neighbours.insert(std::stoi(next));
            continue;
        }
        auto beyond = edges.find(next);
        if (beyond == edges.end()) continue;
        for (const std::string& end : beyond->second) {
            if (IsNumericMapId(end) && end != id) neighbours.insert(std::stoi(end));
        }
    }
    return neighbours;
}

class WorldMapsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(survey.readError.empty()) << survey.readError; }
    const WorldSurvey& survey = WorldSurvey::Get();
};

TEST_F(WorldMapsTest, EveryMapSceneLoadsWithOneDescriptorAndItsDetailLayer)
{
    ASSERT_EQ(survey.maps.size(), 26u + survey.world["links"].size());
    for (const auto& [id, map] : survey.maps) {
        SCOPED_TRACE(map.file);
        ASSERT_TRUE(map.loadError.empty()) << map.loadError;
        EXPECT_EQ(map.mapTagged, 1) << map.file << ": objects tagged \"Map\"";
        EXPECT_TRUE(map.hasDescriptor) << map.file << ": the object tagged \"Map\" has no Map component";
        EXPECT_EQ(map.detailMapTagged, 0) << map.file << "_A: a detail layer must not carry a second descriptor";
        EXPECT_TRUE(map.initSpawn.has_value()) << map.file << ": Map has no init_spawn";
        EXPECT_FALSE(map.entries.empty()) << map.file << ": Map has no entry points";
        EXPECT_GT(map.routes, 0u) << map.file << ": Map has no traffic route";
        for (size_t e = 0; e < map.entries.size(); ++e) {
            EXPECT_TRUE(map.entries[e].has_value()) << map.file << ": entry " << e << " names no object";
        }
        for (const std::string& where : map.switchTagsWithoutTarget) ADD_FAILURE() << where << ": tagged \"switch_map\" without a SwitchMap";
    }
}

TEST_F(WorldMapsTest, SwitchPointsNameAnExistingMapAndEntryThatContinuesTheRoad)
{
    for (const auto& [id, map] : survey.maps) {
        EXPECT_FALSE(map.switches.empty()) << map.file << ": no switch point leaves this map";
        for (const SurveyedSwitch& s : map.switches) {
            const std::string& where = s.point.path;
            EXPECT_EQ(s.tag, "switch_map") << where;
            auto target = survey.maps.find(s.mapId);
            if (target == survey.maps.end()) {
                ADD_FAILURE() << where << ": switches to unknown map '" << s.mapId << "'";
                continue;
            }
            const auto& entries = target->second.entries;
            if (s.enterSpawnId < 0 || static_cast<size_t>(s.enterSpawnId) >= entries.size() || !entries[s.enterSpawnId]) {
                ADD_FAILURE() << where << ": entry " << s.enterSpawnId << " does not exist on " << target->second.file;
                continue;
            }
            const auto& entry = entries[s.enterSpawnId];
            // One world frame: the truck comes out where it left, heading on the way it went.
            EXPECT_LT(Distance(s.point.position, entry->position), 150.0f) << where << " -> " << entry->path;
            Vector3 outward{s.point.position.x - map.centre.x, 0, s.point.position.z - map.centre.z};
            float length = std::hypot(outward.x, outward.z);
            float heading = (entry->forward.x * outward.x + entry->forward.z * outward.z) / length;
            EXPECT_GT(heading, 0.7f) << where << " -> " << entry->path << ": the entry faces back";
        }
    }
}

// A truck placed at a start or entry point lands on a road; a switch point spans one; a trailer
// spawns and is delivered on open ground, never inside a building. Grass lies 2 cm below roads,
// and neither counts as a crash when a truck or trailer touches it.
TEST_F(WorldMapsTest, TrucksAppearOnRoadsAndTrailersOnOpenGround)
{
    auto expectOn = [](const SurveyedPoint& point, std::initializer_list<const char*> surfaces) {
        bool found = false;
        for (const char* surface : surfaces) found = found || point.ground == surface;
        EXPECT_TRUE(found) << point.path << ": stands on '" << point.ground << "'";
        EXPECT_NEAR(point.groundHeight, 0.0f, 0.025f) << point.path << ": the surface below is not at road level";
        EXPECT_EQ(point.groundLayer, 8) << point.path << ": the ground is not on the layer that never damages";
    };
    for (const auto& [id, map] : survey.maps) {
        if (map.initSpawn) expectOn(*map.initSpawn, {"Road"});
        for (const auto& entry : map.entries) {
            if (entry) expectOn(*entry, {"Road"});
        }
        for (const SurveyedSwitch& s : map.switches) expectOn(s.point, {"Road"});
        for (const SurveyedCompany& company : map.companies) {
            for (const char* point : {"trailer_spawn", "unload_point"}) {
                auto found = company.points.find(point);
                if (found != company.points.end()) expectOn(found->second, {"Road", "Ground"});
            }
        }
    }
}

// The ground material a tile of the map file names, empty for none.
std::string MaterialOf(const Json& object)
{
    for (const Json& component : object.value("components", Json::array())) {
        if (component.value("type", "") == "GroundMaterial") return component.value("material", "road");
    }
    return "";
}

bool HasComponent(const Json& object, const std::string& type)
{
    for (const Json& component : object.value("components", Json::array())) {
        if (component.value("type", "") == type) return true;
    }
    return false;
}

const Json* ChildNamed(const Json& object, const std::string& name)
{
    const auto children = object.find("children");
    if (children == object.end()) return nullptr;
    for (const Json& child : *children) {
        if (child.value("name", "") == name) return &child;
    }
    return nullptr;
}

// Every road, dirt track and ground tile tells the wheels what they roll on. A road tile is drawn
// on the roads' layer; what the wheels touch is its child "Surface".
void ExpectTilesNameTheirGround(const Json& object, const std::string& file, int& tiles)
{
    const std::string name = object.value("name", "");
    if (name == "Road" || name == "Ground") {
        const Json* surface = name == "Road" ? ChildNamed(object, "Surface") : &object;
        if (surface && HasComponent(*surface, "MeshCollider")) {
            ++tiles;
            const std::string material = MaterialOf(*surface);
            if (name == "Road") EXPECT_TRUE(material == "road" || material == "offroad") << file << ": " << material;
            else EXPECT_EQ(material, "grass") << file;
        }
    }
    for (const Json& child : object.value("children", Json::array())) ExpectTilesNameTheirGround(child, file, tiles);
}

TEST_F(WorldMapsTest, EveryRoadAndGroundTileNamesItsMaterial)
{
    for (const std::string& id : WorldSurvey::Get().mapIds) {
        const std::string file = std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/" + WorldSurvey::Get().maps.at(id).file + ".json";
        std::string error;
        const Json scene = WorldSurvey::ReadJson(file, error);
        ASSERT_TRUE(error.empty()) << file << ": " << error;
        int tiles = 0;
        for (const Json& object : scene.value("objects", Json::array())) ExpectTilesNameTheirGround(object, file, tiles);
        EXPECT_GT(tiles, 0) << file;
    }
}

// The render layer of each kind of drawn map object, by the object's name (in a map scene or in
// the templates that the game puts in place of the maps' placeholders): the quality tiers draw
// each kind to its own distance.
const std::map<std::string, int>& LayerByName()
{
    static const std::map<std::string, int> layers = [] {
        std::map<std::string, int> table{{"Road", 17}, {"Ground", 8}};
        for (int k = 0; k < 6; ++k) table["House_" + std::to_string(k)] = 14;
        for (const char* name : {"Warehouse", "Motel", "FuelShop", "Garage", "Hall", "Barn", "Shed", "Chimney", "Silo",
                                 "FuelCanopyPost"})
            table[name] = 14;
        for (const char* name : {"Wagon0", "Wagon1", "Wagon2"}) table[name] = 14;
        for (const char* name : {"Post", "Head", "Bench", "PoliceCar", "Bar", "Red", "Yellow", "Green", "Lens", "Halo"}) table[name] = 15;
        for (const char* name : {"Trunk", "Crown", "CropRow"}) table[name] = 16;
        for (const char* name : {"Yard", "UnloadBay", "Parking", "SlipRoadIn", "SlipRoadOut", "FuelForecourt",
                                 "GarageApron", "MotelParking", "Stripe", "Rail"})
            table[name] = 27;
        return table;
    }();
    return layers;
}

struct LayerSurvey {
    std::map<std::string, int> drawn;  // renderers met, by name of the table
    int roadSurfaces = 0;
    int sceneSettings = 0;
};

void SurveyLayers(const Json& object, const std::string& where, LayerSurvey& survey)
{
    const std::string name = object.value("name", "");
    const std::string path = where + "/" + name;
    const int layer = object.value("layer", 0);
    survey.sceneSettings += HasComponent(object, "SceneSettings") ? 1 : 0;
    auto kind = LayerByName().find(name);
    if (kind != LayerByName().end() && HasComponent(object, "MeshRenderer")) {
        ++survey.drawn[name];
        EXPECT_EQ(layer, kind->second) << path;
    }
    if (name == "Road" && HasComponent(object, "MeshRenderer")) {
        // Touching the road stays no crash: its collider is on a child on the layer that never damages.
        EXPECT_FALSE(HasComponent(object, "MeshCollider")) << path;
        const Json* surface = ChildNamed(object, "Surface");
        if (surface) {
            ++survey.roadSurfaces;
            EXPECT_EQ(surface->value("layer", 0), 8) << path << "/Surface";
            EXPECT_TRUE(HasComponent(*surface, "MeshCollider")) << path << "/Surface";
            EXPECT_TRUE(HasComponent(*surface, "GroundMaterial")) << path << "/Surface";
            EXPECT_FALSE(HasComponent(*surface, "MeshRenderer")) << path << "/Surface";
        } else {
            ADD_FAILURE() << path << ": no Surface";
        }
    }
    for (const Json& child : object.value("children", Json::array())) SurveyLayers(child, path, survey);
}

TEST_F(WorldMapsTest, EachKindOfMapObjectIsDrawnOnItsLayerAndNoMapBringsItsOwnFog)
{
    LayerSurvey all;
    auto surveyFile = [&all](const std::string& file, const char* objectsKey) {
        std::string error;
        const Json json = WorldSurvey::ReadJson(file, error);
        ASSERT_TRUE(error.empty()) << file << ": " << error;
        LayerSurvey one;
        if (objectsKey) {
            for (const Json& object : json.value(objectsKey, Json::array())) SurveyLayers(object, file, one);
        } else {
            SurveyLayers(json, file, one);
        }
        // A map scene's settings would switch the fog back on at a map switch, past the tier's choice.
        EXPECT_EQ(one.sceneSettings, 0) << file;
        for (const auto& [name, count] : one.drawn) all.drawn[name] += count;
        all.roadSurfaces += one.roadSurfaces;
    };
    const std::string generated = GAME_GENERATED_CONTENT_DIR;
    for (const std::string& id : survey.mapIds) {
        for (const char* suffix : {"", "_A"}) surveyFile(generated + "/scenes/" + survey.maps.at(id).file + suffix + ".json", "objects");
    }
    // The templates the maps' placeholders are swapped for, and the forest's tree kinds.
    for (const char* folder : {"/resources/Prefabs", "/resources/Vegetation"}) {
        for (const auto& entry : std::filesystem::directory_iterator(generated + folder)) surveyFile(entry.path().string(), nullptr);
    }
    for (const auto& [name, layer] : LayerByName()) EXPECT_GT(all.drawn[name], 0) << name << " is drawn nowhere";
    EXPECT_EQ(all.roadSurfaces, all.drawn["Road"]);
}

TEST_F(WorldMapsTest, EveryMapIsReachableFromEveryOther)
{
    const auto forward = SwitchGraph(survey, false);
    const auto backward = SwitchGraph(survey, true);
    // Reaching every map from one and that one from every map makes every pair reachable.
    std::set<std::string> there = ReachableFrom("0", forward);
    std::set<std::string> back = ReachableFrom("0", backward);
    for (const std::string& id : survey.mapIds) {
        EXPECT_TRUE(there.contains(id)) << survey.maps.at(id).file << ": unreachable from map 0";
        EXPECT_TRUE(back.contains(id)) << survey.maps.at(id).file << ": map 0 is unreachable from it";
    }
}

TEST_F(WorldMapsTest, RingsAreTheNumericMapsOneAndTwoLinksAwayAndNeverEmpty)
{
    const auto edges = SwitchGraph(survey, false);
    const Json& cities = survey.world["cities"];
    ASSERT_EQ(cities.size(), 26u);
    for (size_t i = 0; i < cities.size(); ++i) {
        const Json& city = cities[i];
        const std::string where = "world.json: city " + std::to_string(i);
        EXPECT_EQ(city["id"].get<int>(), static_cast<int>(i)) << where;
        std::set<int> ring1 = NumericNeighbours(std::to_string(i), edges);
        std::set<int> ring2;
        for (int near : ring1) {
            for (int further : NumericNeighbours(std::to_string(near), edges)) {
                if (further != static_cast<int>(i) && !ring1.contains(further)) ring2.insert(further);
            }
        }
        auto listed1 = city["near_cities_dist_1"].get<std::vector<int>>();
        auto listed2 = city["near_cities_dist_2"].get<std::vector<int>>();
        EXPECT_FALSE(listed1.empty()) << where;
        EXPECT_FALSE(listed2.empty()) << where;
        EXPECT_EQ(std::set<int>(listed1.begin(), listed1.end()), ring1) << where;
        EXPECT_EQ(std::set<int>(listed2.begin(), listed2.end()), ring2) << where;
    }
}

TEST_F(WorldMapsTest, EveryNumericMapHasItsCompaniesWhereTheWorldIndexPutsThem)
{
    const Json& cities = survey.world["cities"];
    for (const Json& city : cities) {
        const SurveyedMap& map = survey.maps.at(std::to_string(city["id"].get<int>()));
        const Json& companies = city["companies"];
        ASSERT_FALSE(companies.empty()) << map.file << ": a destination needs a company";
        ASSERT_EQ(map.companies.size(), companies.size()) << map.file << ": companies of the scene and the index differ";
        for (size_t k = 0; k < companies.size(); ++k) {
            const Json& company = companies[k];
            const SurveyedCompany& scene = map.companies[k];
            const std::string where = scene.warehouse.path;
            EXPECT_EQ(company["id"].get<int>(), static_cast<int>(k)) << where << ": a company's id is its index";
            int nameId = company["company_name_id"].get<int>();
            EXPECT_TRUE(nameId >= 0 && nameId <= 4) << where << ": company_name_id " << nameId;
            auto near = [&](const Json& expected, const SurveyedPoint& actual) {
                const Json& p = expected["position"];
                EXPECT_NEAR(p[0].get<float>(), actual.position.x, 0.05f) << actual.path;
                EXPECT_NEAR(p[2].get<float>(), actual.position.z, 0.05f) << actual.path;
            };
            near(company["warehouse"], scene.warehouse);
            for (const char* point : {"trailer_spawn", "unload_point", "minimap_unload"}) {
                auto found = scene.points.find(point);
                ASSERT_NE(found, scene.points.end()) << where << ": has no " << point;
                near(company[point], found->second);
            }
        }
    }
}

// What the truck templates and the tables make of the fastest and the longest rig.
struct RigLimits {
    float topSpeed = 0;      // m/s, the fastest truck at its top gear's rpm limit
    float lengthBehind = 0;  // m, from a truck's origin back to the end of the longest trailer
};

RigLimits LimitsOfTheRigs(const WorldSurvey& survey)
{
    WorldSurvey::UseContentRoots();
    RigLimits limits;
    {
        Engine engine;
        for (const Json& truck : survey.trucks["trucks"]) {
            const std::string path = "Trucks/truck" + std::to_string(truck["id"].get<int>());
            const SceneObject* root = Resources::Load<SceneObject>(path);
            if (!root) {
                ADD_FAILURE() << path << ": no template";
                continue;
            }
            const VehicleWheel* wheel = root->GetComponentInChildren<VehicleWheel>(true);
            const Transform* hitch = root->transform().Find("trailer_attach");
            if (!wheel || !hitch) {
                ADD_FAILURE() << path << ": no wheel or hitch";
                continue;
            }
            const float topRatio = truck["gear_ratios"].back().get<float>() * truck["final_drive"].get<float>();
            const float wheelTurnsPerSecond = truck["max_rpm"].get<float>() / 60 / topRatio;
            limits.topSpeed = std::max(limits.topSpeed, wheelTurnsPerSecond * 2 * 3.14159265f * wheel->radius);
            limits.lengthBehind = std::max(limits.lengthBehind, -hitch->LocalPosition().z);
        }
    }
    ContentRoots::Set({});
    float longestTrailer = 0;
    for (const Json& trailer : survey.trailers["trailers"]) longestTrailer = std::max(longestTrailer, trailer["size"][2].get<float>());
    limits.lengthBehind += longestTrailer;
    return limits;
}

// A truck that enters a switch zone drives on for 1.5 s before the switch, at worst at the fastest
// truck's top speed: it must still be on the road then, with ground beside it, or it falls and
// the fall comes out on the new map as speed. A rig that comes out at an entry point needs road
// under its trailer, and no switch zone there to send it straight back.
TEST_F(WorldMapsTest, SwitchZonesHaveRoadBeyondThemAndEntriesRoomForARigBehindThem)
{
    constexpr float PendingSeconds = 1.5f;
    const RigLimits rigs = LimitsOfTheRigs(survey);
    const float overrun = rigs.topSpeed * PendingSeconds;
    EXPECT_GT(overrun, 60) << "the fastest truck's top speed is " << rigs.topSpeed << " m/s";
    EXPECT_LT(overrun, WorldSurvey::Reach);
    EXPECT_GT(rigs.lengthBehind, 18) << "the longest trailer behind a hitch";
    for (const auto& [id, map] : survey.maps) {
        for (const SurveyedSwitch& zone : map.switches) {
            EXPECT_GE(zone.roadBeyond, overrun) << zone.point.path << ": the road ends " << zone.roadBeyond << " m beyond the zone";
            EXPECT_GE(zone.groundBeyond, overrun) << zone.point.path << ": the ground ends " << zone.groundBeyond << " m beyond the zone";
        }
        ASSERT_EQ(map.entryRooms.size(), map.entries.size()) << map.file;
        for (size_t e = 0; e < map.entries.size(); ++e) {
            const SurveyedEntryRoom& room = map.entryRooms[e];
            const std::string& where = map.entries[e]->path;
            EXPECT_GE(room.roadBehind, rigs.lengthBehind) << where << ": " << room.roadBehind << " m of road behind it";
            EXPECT_GT(room.clearOfSwitches, rigs.lengthBehind) << where << ": a switch zone " << room.clearOfSwitches << " m behind it";
        }
    }
}

} // namespace
