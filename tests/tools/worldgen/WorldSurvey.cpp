/*
 * Turns the generated map scenes into plain records that the world tests can read with no engine
 * running. Get reads the JSON tables once and, if they all parse, surveys the maps of cities and
 * then of links. Each survey starts its own engine, loads a map with its detail layer, runs a
 * frame and walks the objects, casting rays down to learn what lies beneath the points it records.
 * Road lengths and distances to switch zones are measured after the walk, since they need the
 * centre and the zones it collected. A failed load is kept as text in the map's record.
 */
#include "WorldSurvey.h"

#include "career/Level.h"
#include "career/MainLoader.h"
#include "career/Map.h"
#include "career/SwitchMap.h"
#include "traffic/CurrentWaypoint.h"
#include "traffic/Radar.h"
#include "traffic/Waypoint.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Depth first, a parent before its children, with siblings in scene order.
void Walk(SceneObject& object, const std::function<void(SceneObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children()) Walk(*child, visit);
}

// A scene that isn't found is passed over silently, so what the visitor would have filled in keeps
// its defaults.
void WalkScene(std::string_view name, const std::function<void(SceneObject&)>& visit)
{
    Scene* scene = Scenes::Find(name);
    if (!scene) return;
    for (SceneObject* root : scene->RootObjects()) Walk(*root, visit);
}

SurveyedPoint PointOf(const std::string& file, const SceneObject& object)
{
    SurveyedPoint point{file + ": " + WorldSurvey::ObjectPath(object), object.transform().Position(),
                        object.transform().Forward(), "", 0};
    // The ray starts at height 3 whatever the object's own height and is 10 m long, so it finds
    // surfaces down to -7. Triggers are ignored, or a zone's own volume could be taken for the
    // ground. With no hit, the ground's name stays empty.
    Vector3 above = point.position;
    above.y = 3;
    if (auto hit = Physics::Raycast(above, Vector3{0, -1, 0}, 10, AllLayers, QueryTriggers::Ignore)) {
        if (hit->collider) {
            point.ground = hit->collider->Owner().name;
            point.groundLayer = hit->collider->Owner().layer;
        }
        point.groundHeight = hit->point.y;
    }
    return point;
}

// Empty when nothing is hit, which matches none of the names RunAlong is asked for.
std::string SurfaceAt(Vector3 point)
{
    point.y = 3;
    auto hit = Physics::Raycast(point, Vector3{0, -1, 0}, 10, AllLayers, QueryTriggers::Ignore);
    return hit && hit->collider ? hit->collider->Owner().name : std::string();
}

// Height is dropped before normalising, so a step along the result is a full metre on the map even
// if the two points differ in height.
Vector3 Flat(Vector3 v)
{
    v.y = 0;
    return v.Normalized();
}

// How far from `from` along `direction`, in steps of a metre, every offset beside the line stands
// on one of the surfaces.
float RunAlong(Vector3 from, Vector3 direction, std::initializer_list<float> offsets, std::initializer_list<const char*> surfaces)
{
    // The direction turned a quarter within the horizontal plane: (0, 0, 1) gives (1, 0, 0). It
    // has unit length only if the direction is flat and normalised, as Flat makes it; otherwise
    // the offsets would not be metres.
    const Vector3 side{direction.z, 0, -direction.x};
    float along = 0;
    // The result is the first step that fails: with samples good up to 42 m and one missing at 43
    // m it is 43, and it is 0 if the start already fails. A run that never fails returns the first
    // whole step past Reach, so callers can only read it as "at least Reach".
    for (; along <= WorldSurvey::Reach; along += 1) {
        for (float offset : offsets) {
            const std::string found = SurfaceAt(from + direction * along + side * offset);
            bool wanted = false;
            for (const char* surface : surfaces) wanted = wanted || found == surface;
            if (!wanted) return along;
        }
    }
    return along;
}

bool InsideZone(const SceneObject& zone, Vector3 point)
{
    const auto* box = zone.GetComponent<BoxCollider>();
    if (!box) return false;
    // In the zone's own space the box is aligned with the axes, so a turned zone needs no special
    // care. A size of 10 along x takes in -5 to 5, borders included.
    const Vector3 local = zone.transform().InverseTransformPoint(point) - box->center;
    return std::abs(local.x) <= box->size.x / 2 && std::abs(local.y) <= box->size.y / 2 && std::abs(local.z) <= box->size.z / 2;
}

// The right-hand lane lies 3.5 m off a road's centre line; the ground is surveyed a little
// beyond the widest road's edge.
constexpr float Lane = 3.5f;
constexpr float BesideTheRoad = 13;

} // namespace

// The roots are shared state that outlasts the call. LimitsOfTheRigs empties them when it is done,
// so whoever loads content sets them first.
void WorldSurvey::UseContentRoots()
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
}

std::string WorldSurvey::ObjectPath(const SceneObject& object)
{
    std::string path = object.name;
    for (const SceneObject* parent = object.Parent(); parent; parent = parent->Parent()) path = parent->name + "/" + path;
    return path;
}

Json WorldSurvey::ReadJson(const std::string& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        // Errors are appended, so one string can gather the failures of several files and stays
        // empty only if all were read.
        error += file + ": can't be read; ";
        return Json();
    }
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) error += file + ": malformed JSON; ";
    return json;
}

const WorldSurvey& WorldSurvey::Get()
{
    // Built on the first call and shared by all tests in the process, as loading each map is slow
    // work to repeat.
    static const WorldSurvey survey = [] {
        WorldSurvey s;
        const std::string data = std::string(GAME_CONTENT_DIR) + "/data/";
        s.world = ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/data/world.json", s.readError);
        s.cities = ReadJson(data + "cities.json", s.readError);
        s.trucks = ReadJson(data + "trucks.json", s.readError);
        s.trailers = ReadJson(data + "trailers.json", s.readError);
        s.jobsBoard = ReadJson(data + "jobs_board.json", s.readError);
        // The loops below index into the world table, so nothing is surveyed after a read error;
        // the fixture's SetUp reports it.
        if (!s.readError.empty()) return s;
        for (const Json& city : s.world["cities"]) s.Survey(std::to_string(city["id"].get<int>()), city["map"].get<std::string>());
        for (const Json& link : s.world["links"]) s.Survey(link["id"].get<std::string>(), link["map"].get<std::string>());
        return s;
    }();
    return survey;
}

void WorldSurvey::Survey(const std::string& id, const std::string& path)
{
    // Listed before loading, so a map that fails to load still appears, with its loadError set.
    mapIds.push_back(id);
    SurveyedMap& map = maps[id];
    map.id = id;
    map.file = "Maps/" + path;

    UseContentRoots();
    // The engine lives only until this method returns, so the record must hold copied values; the
    // object pointers gathered below are for use within this call.
    Engine engine;
    // The map's pieces stand in place of its placeholders, as in a drive on it.
    Level::SetMap(id);
    SceneObject::Create("MainLoader").AddComponent<MainLoader>();
    std::string error;
    if (!Scenes::Load(map.file, LoadSceneMode::Additive, error)) {
        map.loadError = error;
        return;
    }
    if (!Scenes::Load(map.file + "_A", LoadSceneMode::Additive, error)) {
        map.loadError = error;
        return;
    }
    engine.RunFrame();
    // This has to come before the walk, because PointOf already casts rays during it.
    Physics::SyncTransforms(); // the colliders just loaded join the physics world
    WalkScene(map.file + "_A", [&](SceneObject& object) { map.detailMapTagged += object.tag == "Map"; });
    std::vector<const SceneObject*> switchZones;
    std::vector<const SceneObject*> entryPoints;
    WalkScene(map.file, [&](SceneObject& object) {
        if (object.tag == "Map") {
            ++map.mapTagged;
            if (const Map* descriptor = object.GetComponent<Map>()) {
                map.hasDescriptor = true;
                if (descriptor->init_spawn) map.initSpawn = PointOf(map.file, *descriptor->init_spawn);
                map.centre = object.transform().Position();
                map.routes = descriptor->waypoints.size();
                for (const Ref<SceneObject>& route : descriptor->waypoints) {
                    // A route is recorded even if its reference is empty or it has no Waypoint;
                    // hasSettings then stays unset and the indices still match the descriptor's
                    // list.
                    SurveyedRoute surveyed;
                    if (const Waypoint* settings = route ? route->GetComponent<Waypoint>() : nullptr) {
                        surveyed.hasSettings = true;
                        surveyed.closed = settings->closed;
                        surveyed.highway = settings->Highway;
                        surveyed.allowTrucks = settings->AllowTrucks;
                        surveyed.maxCars = settings->max_cars;
                        surveyed.points = route->Children().size();
                    }
                    if (route) {
                        for (const auto& point : route->Children()) {
                            surveyed.positions.push_back(point->transform().Position());
                            const CurrentWaypoint* flag = point->GetComponent<CurrentWaypoint>();
                            surveyed.flaggedPoints += flag != nullptr;
                            surveyed.highwayPoints += flag && flag->Highway;
                        }
                    }
                    map.routeSettings.push_back(surveyed);
                }
                for (const Ref<SceneObject>& entry : descriptor->enter_spawn_points) {
                    // An empty slot keeps its place, because a switch point names its entry by
                    // index.
                    if (entry) map.entries.push_back(PointOf(map.file, *entry));
                    else map.entries.push_back(std::nullopt);
                    // Empty slots are skipped here, so entryRooms lines up with entries only when
                    // none is empty: with the middle one of three missing, there are two rooms for
                    // three entries.
                    if (entry) entryPoints.push_back(entry.Get());
                }
            }
        }
        if (const SwitchMap* target = object.GetComponent<SwitchMap>()) {
            map.switches.push_back({PointOf(map.file, object), object.tag, target->map_id, target->enter_spawn_id});
            switchZones.push_back(&object);
        } else if (object.tag == "switch_map") {
            map.switchTagsWithoutTarget.push_back(map.file + ": " + ObjectPath(object));
        }
        if (const Collider* zone = object.GetComponent<Collider>(); zone && zone->isTrigger) {
            SurveyedZone surveyed{map.file + ": " + ObjectPath(object), object.tag, {}, 0, object.transform().Position()};
            // Components of the ancestors are listed too, from the zone itself up to the root,
            // since a trigger's behaviour may sit on a parent.
            for (const SceneObject* holder = &object; holder; holder = holder->Parent()) {
                for (const auto& component : holder->Components()) surveyed.components.push_back(component->Type()->name);
            }
            if (const Radar* camera = object.GetComponent<Radar>()) surveyed.speedLimit = camera->speed_limit;
            map.zones.push_back(std::move(surveyed));
        }
        if (object.Parent() && object.Parent()->name == "Companies" && object.name.rfind("Company", 0) == 0) {
            SurveyedCompany company;
            company.warehouse = PointOf(map.file, object);
            for (const auto& child : object.Children()) company.points[child->name] = PointOf(map.file, *child);
            size_t index = 0;
            // Skips the seven letters of "Company": "Company12" leaves "12". A bare "Company" or a
            // tail such as "2b" fails the check below, which ends the visit of this object only.
            const std::string digits = object.name.substr(7);
            auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (failure != std::errc() || end != digits.data() + digits.size()) return; // not one of the numbered yards
            // Companies may be met in any order: Company2 first makes three slots, and the others
            // fill theirs later. A number that never turns up below the highest leaves a default
            // record.
            if (map.companies.size() <= index) map.companies.resize(index + 1);
            map.companies[index] = std::move(company);
        }
    });

    // Waits for the walk to end, as a switch point may be visited before the descriptor that gives
    // the centre.
    for (SurveyedSwitch& zone : map.switches) {
        const Vector3 outward = Flat(zone.point.position - map.centre);
        zone.roadBeyond = RunAlong(zone.point.position, outward, {-Lane, Lane}, {"Road"});
        zone.groundBeyond = RunAlong(zone.point.position, outward, {-BesideTheRoad, BesideTheRoad}, {"Road", "Ground"});
    }
    for (const SceneObject* entry : entryPoints) {
        const Vector3 from = entry->transform().Position();
        // Against the entry's heading, where the trailer of a rig placed there would stand.
        const Vector3 back = Flat(entry->transform().Forward()) * -1.0f;
        SurveyedEntryRoom room;
        room.roadBehind = RunAlong(from, back, {0}, {"Road"});
        // Stays at Reach if no zone is met; an entry that itself lies in a zone gets 0.
        room.clearOfSwitches = Reach;
        for (float along = 0; along <= Reach; along += 0.5f) {
            // Raised by a metre because InsideZone checks height as well, and a point at road
            // level could fall on or under a box's lower face.
            const Vector3 point = from + back * along + Vector3{0, 1, 0};
            bool inside = false;
            for (const SceneObject* zone : switchZones) inside = inside || InsideZone(*zone, point);
            if (inside) {
                room.clearOfSwitches = along;
                break;
            }
        }
        map.entryRooms.push_back(room);
    }
}
