/*
 * Checks the generated traffic content at three levels: the vehicle templates, the pool in the
 * gameplay scene that holds them, and the routes and zones of the maps. Template tests load
 * through the content roots that the fixture sets and clears, while the map tests read the figures
 * the survey has already gathered. Templates are found by numbered names, traffic0 to traffic13
 * and traffic_trailer0 to traffic_trailer2, and the pool must list them in that same order.
 */
#include "WorldSurvey.h"

#include "career/MapNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "traffic/AI_Car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// The index of the layer, not a mask: as a mask bit it is 1 << 11 = 2048.
constexpr int TrafficLayer = 11;

// Visits the object itself first, then its whole subtree, parents before children.
void Walk(const SceneObject& object, const std::function<void(const SceneObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children()) Walk(*child, visit);
}

// Distance in the ground plane from p to the segment a-b.
float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b)
{
    p.y = a.y = b.y = 0;
    const Vector3 ab = b - a;
    // The share of the way from a to b nearest to p, held to the segment's ends. For p (3, 5, 4),
    // a (0, 0, 0) and b (10, 0, 0) it is 30 / 100 = 0.3, and the distance from (3, 0, 0) is 4. The
    // floor on the divisor avoids 0 / 0 when a and b coincide; the result is then the distance to
    // a.
    const float t = std::clamp(Vector3::Dot(p - a, ab) / std::max(ab.SqrMagnitude(), 1e-6f), 0.0f, 1.0f);
    return Vector3::Distance(p, a + ab * t);
}

class TrafficContentTest : public ::testing::Test {
protected:
    TrafficContentTest() { WorldSurvey::UseContentRoots(); }
    ~TrafficContentTest() override { ContentRoots::Set({}); }

    SceneObject* Load(const std::string& path)
    {
        std::string error;
        // Null both when nothing loads and when the resource is of another type. Callers must
        // check the result, because the EXPECT records the failure and carries on.
        auto* root = dynamic_cast<SceneObject*>(Resources::Load(path, error));
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root;
    }

    const WorldSurvey& survey = WorldSurvey::Get();
    Engine engine;
};

TEST_F(TrafficContentTest, EveryTrafficTemplateIsAnUprightSlidingBodyOnTheTrafficLayer)
{
    std::vector<std::string> paths;
    for (int n = 0; n < 14; ++n) paths.push_back("Traffic/traffic" + std::to_string(n));
    for (int k = 0; k < 3; ++k) paths.push_back("Traffic/traffic_trailer" + std::to_string(k));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const SceneObject* root = Load(path);
        // Load has already recorded the failure, so the loop moves on and still checks the other
        // templates.
        if (!root) continue;
        EXPECT_EQ(root->name, path.substr(path.find('/') + 1)) << "the pool hands templates out by name";
        const RigidBody* body = root->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        // An exact match: pitch and roll are frozen and nothing else, so the body stays upright
        // but can still turn about the vertical and move.
        EXPECT_EQ(body->constraints, BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationZ);
        int solids = 0;
        // The layer is required of each object in the tree, the tag and friction only of those
        // that carry a collider.
        Walk(*root, [&](const SceneObject& object) {
            EXPECT_EQ(object.layer, TrafficLayer) << WorldSurvey::ObjectPath(object);
            for (const Collider* collider : object.GetComponents<Collider>()) {
                EXPECT_FALSE(collider->isTrigger) << WorldSurvey::ObjectPath(object);
                EXPECT_EQ(object.tag, "Traffic") << WorldSurvey::ObjectPath(object) << ": the spawner's clearance test looks for the tag";
                EXPECT_EQ(collider->friction, 0) << WorldSurvey::ObjectPath(object) << ": it slides";
                ++solids;
            }
        });
        EXPECT_GT(solids, 1);
    }
}

TEST_F(TrafficContentTest, CarsAndTrucksLinkTheirRaysWheelsLampsAndShadow)
{
    for (int n = 0; n < 14; ++n) {
        const std::string path = "Traffic/traffic" + std::to_string(n);
        SCOPED_TRACE(path);
        const SceneObject* root = Load(path);
        if (!root) continue;
        const AI_Car* car = root->GetComponent<AI_Car>();
        ASSERT_NE(car, nullptr);
        // Bits 0 and 11, together 1 + 2048 = 2049. The comparison is exact, so an additional layer
        // in the mask fails as well.
        EXPECT_EQ(car->myLayerMask, (1u << 0) | (1u << TrafficLayer)) << "the player's rig and other traffic";
        // The number decides the kind: 0 to 9 are cars, 10 to 13 trucks, and of those 10 to 12 tow
        // while 13 does not.
        const bool truck = n >= 10;
        const bool tows = n >= 10 && n <= 12;

        // The rays start ahead of everything solid of the car, pointing ahead.
        float front = -1000;
        for (const Collider* collider : root->GetComponentsInChildren<Collider>(true)) {
            // World bounds can stand for the car's own front only because the template is loaded
            // facing +z; the check on the rays' direction below uses the same axis.
            front = std::max(front, collider->WorldBounds().Max().z);
        }
        for (const Ref<SceneObject>* ray : {&car->ray_F, &car->ray_FL, &car->ray_FR}) {
            ASSERT_TRUE(*ray);
            const Transform& origin = (*ray)->transform();
            EXPECT_GT(origin.Position().z, front) << (*ray)->name;
            // Above 0.99 means within about 8 degrees of straight ahead.
            EXPECT_GT(Vector3::Dot(origin.Forward(), Vector3::forward), 0.99f) << (*ray)->name;
            EXPECT_TRUE(origin.IsChildOf(root->transform()));
        }
        for (const Ref<SceneObject>* part : {&car->wheel_fl, &car->wheel_fr, &car->wheel_rl, &car->wheel_rr, &car->farL, &car->farR,
                                             &car->poz_spate0, &car->poz_spate1, &car->stop0, &car->stop1, &car->shadow}) {
            // Belonging to this root matters as much as being set: a link into another template's
            // tree would move or light the wrong vehicle's parts.
            EXPECT_TRUE(*part && (*part)->transform().IsChildOf(root->transform()));
        }
        // Compared both ways: a truck must have the second pair of rear wheels, and a car must
        // not.
        EXPECT_EQ(car->wheel_rl2 != nullptr, truck);
        EXPECT_EQ(car->wheel_rr2 != nullptr, truck);
        EXPECT_EQ(car->trailer_spawn != nullptr, tows);
        if (tows) {
            // Stricter than IsChildOf: a local position is relative to the direct parent, so any
            // object in between would shift the anchor.
            EXPECT_EQ(car->trailer_spawn->transform().Parent(), &root->transform()) << "its local position is the hitch's anchor";
        }
        EXPECT_EQ(car->blinkers_left.size(), 2u);
        EXPECT_EQ(car->blinkers_right.size(), car->blinkers_left.size());
        for (const auto& side : {car->blinkers_left, car->blinkers_right}) {
            for (const Ref<SceneObject>& lamp : side) EXPECT_TRUE(lamp && lamp->transform().IsChildOf(root->transform()));
        }
        // Left is left: the left lamps and wheels lie on the car's -x side.
        EXPECT_LT(car->blinkers_left.front()->transform().LocalPosition().x, 0);
        EXPECT_LT(car->wheel_fl->transform().LocalPosition().x, 0);
        EXPECT_GT(car->wheel_fr->transform().LocalPosition().x, 0);
    }
}

TEST_F(TrafficContentTest, ThePlayersTruckAndTrailerCollidersAreTaggedCar)
{
    std::vector<std::string> paths;
    for (const Json& row : survey.trucks["trucks"]) {
        // Each truck id has two templates, one in each folder, and both are checked.
        for (const char* folder : {"Trucks/truck", "Trucks_Multiplayer/truck"}) paths.push_back(folder + std::to_string(row["id"].get<int>()));
    }
    for (const Json& row : survey.trailers["trailers"]) paths.push_back("Trailers/trailer" + std::to_string(row["id"].get<int>()));
    for (const std::string& path : paths) {
        const SceneObject* rig = Load(path);
        // A rig that failed to load and a rig without a "Colliders" child both end as null and
        // stop at the assertion below.
        const Transform* colliders = rig ? rig->transform().Find("Colliders") : nullptr;
        ASSERT_NE(colliders, nullptr) << path;
        int solids = 0;
        for (const Collider* collider : colliders->Owner().GetComponentsInChildren<Collider>(true)) {
            // Triggers may carry other tags. They are left out of the count too, so a rig with
            // nothing but triggers fails.
            if (collider->isTrigger) continue;
            ++solids;
            EXPECT_EQ(collider->Owner().tag, "Car") << path << ": " << WorldSurvey::ObjectPath(collider->Owner());
        }
        EXPECT_GT(solids, 0) << path;
    }
}

TEST_F(TrafficContentTest, TheGameplayScenesPoolHoldsEveryTrafficTemplate)
{
    std::string error;
    const Json scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/Gameplay.json", error);
    ASSERT_TRUE(error.empty()) << error;
    auto roots = ContentReader::BuildScene(scene, "Gameplay", error);
    ASSERT_TRUE(error.empty()) << error;
    const ObjectPool* pool = nullptr;
    for (const auto& root : roots) {
        // Only root objects are searched, and the pool's name must match the one AI_Car uses, as a
        // scene may hold other pools.
        if (const ObjectPool* found = root->GetComponent<ObjectPool>(); found && found->poolName == AI_Car::PoolName) pool = found;
    }
    ASSERT_NE(pool, nullptr) << "no pool \"Traffic\"";
    std::vector<std::string> names;
    for (const PoolTemplate& entry : pool->templates) {
        ASSERT_TRUE(entry.source);
        // A preload of 0 would leave the template listed but with no copies made in advance.
        EXPECT_GT(entry.preload, 0) << entry.source->name;
        names.push_back(entry.source->name);
    }
    std::vector<std::string> wanted;
    for (int n = 0; n < 14; ++n) wanted.push_back("traffic" + std::to_string(n));
    for (int k = 0; k < 3; ++k) wanted.push_back("traffic_trailer" + std::to_string(k));
    // Compares whole lists, so a missing, surplus, repeated or reordered template fails.
    EXPECT_EQ(names, wanted);
}

TEST_F(TrafficContentTest, EveryRoutePointCarriesItsRoutesHighwayFlag)
{
    for (const std::string& id : survey.mapIds) {
        const SurveyedMap& map = survey.maps.at(id);
        for (const SurveyedRoute& route : map.routeSettings) {
            EXPECT_EQ(route.flaggedPoints, route.points) << map.file;
            // All or nothing: a highway route of 12 points needs 12 highway points, any other
            // route 0. The line before makes sure that no point lacks the flag altogether.
            EXPECT_EQ(route.highwayPoints, route.highway ? route.points : 0u) << map.file;
        }
    }
}

TEST_F(TrafficContentTest, CityRoutesSignalEachCornerOnTheirPathAndCrossingsHaveSlowApproaches)
{
    for (const std::string& id : survey.mapIds) {
        SCOPED_TRACE(id);
        const SurveyedMap& map = survey.maps.at(id);
        // The numeric test must come first, since std::stoi throws on a name that does not start
        // with a number. Ids 0 to 21 count as cities.
        const bool city = MapNames::IsNumericMap(id) && std::stoi(id) < 22;
        std::map<std::string, int> count;
        int crossings = 0;
        for (const SurveyedZone& zone : map.zones) {
            ++count[zone.tag];
            crossings += zone.tag == "caleferata";
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test that lets the L, R and Stop zones through.
            if (zone.tag.rfind("traffic_blink", 0) != 0) continue;
            // On the way from one of the map's route points to the next.
            float nearest = 1000;
            for (const SurveyedRoute& route : map.routeSettings) {
                for (size_t i = 0; i < route.positions.size(); ++i) {
                    const size_t next = (i + 1) % route.positions.size();
                    // The modulo closes the loop, so a zone between the last point and the first
                    // is measured too. On a map without routes nearest stays 1000 and the check
                    // below fails.
                    nearest = std::min(nearest, DistanceToSegment(zone.position, route.positions[i], route.positions[next]));
                }
            }
            EXPECT_LT(nearest, 0.5f) << zone.path;
        }
        // The inner loop runs anticlockwise and turns left; the outer one clockwise, right.
        EXPECT_EQ(count["traffic_blinkL"], city ? 4 : 0);
        // operator[] creates a missing tag with 0, so maps outside the cities compare 0 with 0. In
        // a city the 8 stop zones match the 4 left and 4 right ones.
        EXPECT_EQ(count["traffic_blinkR"], city ? 4 : 0);
        EXPECT_EQ(count["traffic_blinkStop"], city ? 8 : 0);
        // Two in all as soon as the map has a "caleferata" zone, however many of those there are.
        EXPECT_EQ(count["low_speed"], crossings > 0 ? 2 : 0) << "one on each approach";
    }
}

} // namespace
